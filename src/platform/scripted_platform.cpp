// Scripted platform: the test double of the machine, on a virtual clock.
#include "platform/scripted_platform.h"

#include <algorithm>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/key_decoder.h"

namespace quorin {
namespace {

struct NamedKey {
  const char* name;
  int first;
  int second;  // -1: a one-byte key
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", 13, -1},
    {"Esc", 27, -1},
    {"Tab", 9, -1},
    {"BS", 8, -1},
    {"Lt", '<', -1},
    {"CtrlY", 25, -1},
    {"F1", 0, 59},
    {"F2", 0, 60},
    {"F3", 0, 61},
    {"F4", 0, 62},
    {"F5", 0, 63},
    {"F6", 0, 64},
    {"F7", 0, 65},
    {"F8", 0, 66},
    {"F9", 0, 67},
    {"F10", 0, 68},
    {"Home", 0, 71},
    {"Up", 0, 72},
    {"PgUp", 0, 73},
    {"Left", 0, 75},
    {"Right", 0, 77},
    {"End", 0, 79},
    {"Down", 0, 80},
    {"PgDn", 0, 81},
    {"Ins", 0, 82},
    {"Del", 0, 83},
    {"WheelUp", 0, 240},
    {"WheelDown", 0, 241},
    {"ShiftWheelUp", 0, 242},
    {"ShiftWheelDown", 0, 243},
};

}  // namespace

void ScriptedPlatform::Keys(std::string_view script) {
  // Input scripted now cannot have arrived before now.
  script_ms_ = std::max(script_ms_, now_ms_);
  auto push_key = [&](uint8_t k) {
    Event e{Event::kKey, script_ms_};
    e.key = k;
    events_.push_back(e);
  };
  size_t i = 0;
  while (i < script.size()) {
    if (script[i] == '<') {
      size_t close = script.find('>', i);
      if (close == std::string_view::npos) throw std::invalid_argument("unclosed < in key script");
      std::string tag(script.substr(i + 1, close - i - 1));
      i = close + 1;
      bool done = false;
      for (const NamedKey& k : kNamedKeys) {
        if (tag == k.name) {
          push_key(static_cast<uint8_t>(k.first));
          if (k.second >= 0) push_key(static_cast<uint8_t>(k.second));
          done = true;
          break;
        }
      }
      if (done) continue;
      if (tag == "Fail") {
        events_.push_back(Event{Event::kFail, script_ms_});
      } else if (tag.rfind("Wait ", 0) == 0) {
        script_ms_ = std::max(script_ms_, now_ms_) + std::atol(tag.c_str() + 5);
      } else if (tag.rfind("Resize ", 0) == 0) {
        Event e{Event::kResize, script_ms_};
        e.col = std::atoi(tag.c_str() + 7);
        const size_t comma = tag.find(',');
        e.row = comma == std::string::npos ? kDefaultRows : std::atoi(tag.c_str() + comma + 1);
        events_.push_back(e);
      } else if (tag.rfind("Key ", 0) == 0) {
        push_key(static_cast<uint8_t>(std::atoi(tag.c_str() + 4)));
      } else if (tag.rfind("Click ", 0) == 0 || tag.rfind("RClick ", 0) == 0 ||
                 tag.rfind("MClick ", 0) == 0) {
        int buttons = tag[0] == 'C' ? 1 : tag[0] == 'R' ? 2 : 4;
        size_t sp = tag.find(' ');
        int col = std::atoi(tag.c_str() + sp + 1);
        size_t comma = tag.find(',');
        int row = comma == std::string::npos ? 1 : std::atoi(tag.c_str() + comma + 1);
        Event e{Event::kClick, script_ms_};
        e.buttons = buttons;
        e.col = col;
        e.row = row;
        events_.push_back(e);
        script_ms_ += kHoldMs;
      } else {
        throw std::invalid_argument("unknown key name <" + tag + ">");
      }
      continue;
    }
    size_t pos = i;
    char32_t cp;
    if (DecodeUtf8(script, pos, cp)) {
      if (cp == 0) push_key(0);
      for (char k : TypedCharacterKeys(cp)) push_key(static_cast<uint8_t>(k));
      i = pos;
    } else {
      push_key(static_cast<uint8_t>(script[i]));
      ++i;
    }
  }
}

void ScriptedPlatform::Settle() {
  while (!events_.empty() && events_.front().kind == Event::kClick &&
         now_ms_ >= events_.front().at_ms + kHoldMs) {
    last_x_ = (events_.front().col - 1) * 8;
    last_y_ = (events_.front().row - 1) * 8;
    events_.pop_front();
    idle_spins_ = 0;
    release_seen_pending_ = true;
    release_waits_ = 0;
  }
}

bool ScriptedPlatform::TakeResize() {
  if (events_.empty() || events_.front().kind != Event::kResize || events_.front().at_ms > now_ms_)
    return false;
  const Event e = events_.front();
  events_.pop_front();
  idle_spins_ = 0;
  Resized(e.col, e.row);
  return true;
}

bool ScriptedPlatform::KeyPressed() {
  Settle();
  return !events_.empty() && events_.front().kind != Event::kClick &&
         events_.front().kind != Event::kResize && events_.front().at_ms <= now_ms_;
}

uint8_t ScriptedPlatform::ReadKey() {
  for (;;) {
    Settle();
    if (events_.empty()) throw ScriptEnded{};
    Event& e = events_.front();
    if (e.at_ms > now_ms_) {
      now_ms_ = e.at_ms;
      continue;
    }
    if (e.kind == Event::kClick) {
      now_ms_ = e.at_ms + kHoldMs;  // a blocking key read lets the click pass
      continue;
    }
    if (TakeResize()) continue;
    if (e.kind == Event::kFail) {
      events_.pop_front();
      throw std::runtime_error("scripted run-time failure");
    }
    uint8_t k = e.key;
    events_.pop_front();
    idle_spins_ = 0;
    return k;
  }
}

void ScriptedPlatform::Spin() {
  // A loop that waits without consuming the input in front of it would spin forever.
  if (++idle_spins_ > 200000) throw ScriptEnded{};
}

void ScriptedPlatform::WaitInput() {
  Settle();
  if (release_seen_pending_) {
    // Leave the release for the mouse reading to see; a loop that reads no mouse gets it
    // dropped on its next wait.
    if (++release_waits_ == 1) return;
    release_seen_pending_ = false;
  }
  if (events_.empty()) throw ScriptEnded{};
  if (TakeResize()) return;
  const Event& e = events_.front();
  if (e.at_ms > now_ms_) {
    now_ms_ = e.at_ms;
  } else if (e.kind == Event::kClick) {
    now_ms_ += 10;
    Spin();
  } else {
    now_ms_ += 1;
    Spin();
  }
}

MouseReading ScriptedPlatform::MouseStatus() {
  Settle();
  MouseReading m{0, last_x_, last_y_};
  if (release_seen_pending_) {
    // Every click ends with a reading of the buttons up, even when the next one follows.
    release_seen_pending_ = false;
    return m;
  }
  if (!events_.empty() && events_.front().kind == Event::kClick &&
      events_.front().at_ms <= now_ms_) {
    const Event& e = events_.front();
    m.buttons = e.buttons;
    m.x = (e.col - 1) * 8;
    m.y = (e.row - 1) * 8;
    last_x_ = m.x;
    last_y_ = m.y;
  }
  return m;
}

uint32_t ScriptedPlatform::Ticks() {
  return static_cast<uint32_t>(static_cast<int64_t>(now_ms_ * kTicksPerTenSeconds / 10000));
}

bool ScriptedPlatform::PrinterReady() {
  return printer_ready_from_ms >= 0 && now_ms_ >= printer_ready_from_ms;
}

bool ScriptedPlatform::PrinterWrite(uint8_t byte) {
  if (printer_fail_after >= 0 && static_cast<long>(printed.size()) >= printer_fail_after)
    return false;
  printed.push_back(static_cast<char>(byte));
  return true;
}

void ScriptedPlatform::PrinterEndJob() {
  if (!printed.empty()) print_jobs.push_back(printed);
  printed.clear();
}

std::string ScriptedPlatform::GetEnv(const std::string& name) {
  auto it = env.find(name);
  return it == env.end() ? std::string() : it->second;
}

int ScriptedPlatform::RunShell(const std::string& program) {
  shell_runs.push_back(program);
  return RunProgramAndWait(program);
}

int ScriptedPlatform::BeepCount() const {
  int n = 0;
  for (const ToneEvent& t : tones)
    if (t.hz == 880) ++n;
  return n;
}

}  // namespace quorin
