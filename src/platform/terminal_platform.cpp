// Terminal platform: draws the text page by difference through ncursesw, reads the raw
// terminal bytes through the key decoder, and gives the terminal back on every way out.
#include "platform/terminal_platform.h"

#include <fcntl.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/cp437.h"
#include "platform/host_files.h"
#include "platform/key_decoder.h"
#include "platform/spooler_printer.h"

// Last: curses defines macros (timeout, erase, clear, ...) that must meet no other header.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace quorin {
namespace {

// Xterm mouse reporting: button presses and releases, in the SGR form where the terminal
// knows it (it has no 223-column limit); other terminals keep to the X10 form.
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";

constexpr int kFatalSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                 SIGSEGV, SIGBUS,  SIGFPE, SIGILL};
constexpr int kFatalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);
// Signals whose handlers curses installs and the end must put back as they were.
constexpr int kCursesSignals[] = {SIGWINCH, SIGTSTP};

constexpr int kHeldButtonMs = 20;    // a waiting loop's turn while a mouse button is held
constexpr int kKeyPollMs = 4;        // KeyPressed reads the terminal at most this often
constexpr int kPresentEveryMs = 30;  // and draws at most this often
constexpr int kMouseHoldMs = 50;     // a button change stays visible at least this long
constexpr int kPrinterWaitMs = 10;   // a not-ready printer answers after this pause

constexpr char kTooSmall[] = "Terminal trop petit : il faut au moins 80 colonnes et 24 lignes.";

// What a fatal-signal handler needs to give the terminal back, prepared beforehand so
// that the handler only writes bytes and sets the modes (both async-signal-safe).
struct SignalRestore {
  char bytes[512] = {};
  size_t len = 0;
  struct termios shell_modes = {};
  bool have_modes = false;
  struct sigaction previous[kFatalCount] = {};
  volatile sig_atomic_t in_shell = 0;
  // The run's scratch file, removed by the handler (unlink is async-signal-safe).
  char scratch[4096] = {};
};

// The one mutable global: a signal handler has no other way to reach the terminal it
// must restore. Set while a TerminalPlatform holds the terminal.
std::atomic<SignalRestore*> g_signal_restore{nullptr};

void OnFatalSignal(int sig) {
  SignalRestore* r = g_signal_restore.load();
  int index = 0;
  while (index < kFatalCount && kFatalSignals[index] != sig) ++index;
  if (r != nullptr) {
    // Ctrl-C meant for the command shell we started is not ours to act on.
    if (r->in_shell != 0 && (sig == SIGINT || sig == SIGQUIT)) return;
    if (::write(STDOUT_FILENO, r->bytes, r->len) < 0) {
    }
    if (r->have_modes) ::tcsetattr(STDIN_FILENO, TCSANOW, &r->shell_modes);
    if (r->scratch[0] != '\0') ::unlink(r->scratch);
    ::sigaction(sig, &r->previous[index], nullptr);
  } else {
    ::signal(sig, SIG_DFL);
  }
  // A fault comes again on return, under the previous handler (a sanitizer's report, or the
  // default core); other signals are raised again and end the program as they would have.
  if (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) return;
  ::raise(sig);
}

// A program that calls exit() with the terminal still taken gets it back all the same.
void RestoreAtExit() {
  SignalRestore* r = g_signal_restore.exchange(nullptr);
  if (r == nullptr) return;
  if (::write(STDOUT_FILENO, r->bytes, r->len) < 0) {
  }
  if (r->have_modes) ::tcsetattr(STDIN_FILENO, TCSANOW, &r->shell_modes);
}

int64_t NowMs() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// A terminfo string capability without its padding marks ("$<5>"), or "" when absent.
std::string Capability(const char* name) {
  char* s = ::tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return "";
  std::string out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close != nullptr) {
        p = close;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

// ncursesw draws wide characters only under a UTF-8 locale; terminals today are UTF-8.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(::nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

TerminalStyle StyleForAttribute(uint8_t attr, int colors) {
  // PC colour order (blue is 1, red 4) against the curses one (red is 1, blue 4).
  static constexpr int kCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  TerminalStyle st;
  st.blink = (attr & 0x80) != 0;
  if (colors < 8) {
    // Monochrome: a coloured background is reverse video, but a light one behind coloured
    // text is the highlight inside a reversed area (a chosen entry in a window), shown plain.
    st.fg = COLOR_WHITE;
    st.bg = COLOR_BLACK;
    st.bold = (fg & 8) != 0;
    st.reverse = bg != 0 && !((fg & 7) != 0 && bg > (fg & 7));
  } else if (colors >= 16) {
    st.fg = kCurses[fg & 7] + ((fg & 8) != 0 ? 8 : 0);
    st.bg = kCurses[bg];
  } else {
    st.fg = kCurses[fg & 7];
    st.bg = kCurses[bg];
    st.bold = (fg & 8) != 0;
  }
  return st;
}

std::string ClosingText(const TextPage& page) {
  int cursor_row = page.WindowTop() + page.WhereY() - 1;
  if (cursor_row > page.Rows()) cursor_row = page.Rows();
  auto trimmed = [&](int row) {
    std::string t = page.RowText(row);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.pop_back();
    return t;
  };
  int first = 1;
  while (first <= cursor_row && trimmed(first).empty()) ++first;
  std::string out;
  for (int row = first; row <= cursor_row; ++row) {
    std::string t = trimmed(row);
    // A blank cursor row is where the shell's prompt goes.
    if (row == cursor_row && t.empty()) break;
    out += Cp437ToUtf8(t);
    out += '\n';
  }
  return out;
}

struct TerminalPlatform::State {
  SCREEN* screen = nullptr;
  bool open = false;
  int in_fd = STDIN_FILENO;
  int out_fd = STDOUT_FILENO;
  bool input_lost = false;
  int64_t origin_ms = 0;

  KeyDecoder decoder;
  int64_t last_poll_ms = -1000;
  int64_t last_present_ms = -1000;

  bool mouse_enabled = false;
  MouseChange mouse;
  int64_t mouse_changed_ms = -1000;
  bool mouse_seen = true;

  // The page as last drawn, and what the terminal is.
  std::vector<Cell> drawn;  // row by row, drawn_cols wide
  int drawn_cols = 0, drawn_rows = 0;
  bool drawn_valid = false;
  uint64_t drawn_generation = 0;
  int drawn_cursor_col = 0, drawn_cursor_row = 0;
  int term_rows = 0, term_cols = 0;
  bool too_small = false;
  bool notice_shown = false;
  bool has_alt_screen = false;
  std::string clear_screen;

  int colors = 0;
  bool white_on_black_default = false;
  short pair_of[16][8] = {};
  int next_pair = 1;
  bool style_known[256] = {};
  attr_t style_attr[256] = {};
  short style_pair[256] = {};
  // Cells as curses takes them, made once per character and colour: a page holds few of
  // either, and making one costs more than drawing it.
  static constexpr size_t kCellCacheSize = 512;
  uint32_t cell_cache_key[kCellCacheSize];
  cchar_t cell_cache[kCellCacheSize];
  std::vector<cchar_t> row_cells;

  State() { std::fill(std::begin(cell_cache_key), std::end(cell_cache_key), ~0u); }

  bool console = false;
  bool sounding = false;
  int64_t last_bell_ms = -1000;
  // PrinterReady said no since the last wait: the wait must come back to ask again.
  bool printer_waiting = false;

  SpoolerPrinter printer;

  SignalRestore restore;
  struct sigaction curses_previous[2] = {};

  void Pump(int timeout_ms);
  void CheckSize();
  void Draw();
  const cchar_t& CursesCell(const Cell& cell);
  short PairFor(int fg, int bg);
  bool ApplyMouse(int64_t now);
  // A terminal without an alternate screen keeps showing the page, as the PC did: the
  // prompt then comes below its cursor. Otherwise the normal screen comes back, and gets
  // the page's last lines.
  bool KeepsPage() { return !has_alt_screen && !too_small && !Capability("cup").empty(); }
  // After endwin: what the next program (the shell, or the one that started us) sees.
  void HandOver(const TextPage& page, bool keep_page) {
    if (keep_page) {
      int row = std::min(page.WindowTop() + page.WhereY() - 1, page.Rows());
      if (page.RowText(row).find_first_not_of(std::string(" \0", 2)) != std::string::npos) ++row;
      bool scroll = row > term_rows;
      if (scroll) row = term_rows;
      const char* place = ::tiparm(Capability("cup").c_str(), row - 1, 0);
      if (place != nullptr) WriteAll(out_fd, place);
      WriteAll(out_fd, scroll ? std::string("\n") : Capability("ed"));
    } else {
      if (!has_alt_screen) WriteAll(out_fd, clear_screen);
      WriteAll(out_fd, ClosingText(page));
    }
  }
  void InputLostCheck() {
    if (input_lost) throw ProgramExit{kExitTerminal};
  }
};

TerminalPlatform::TerminalPlatform() : s_(std::make_unique<State>()) {
  State& s = *s_;
  s.origin_ms = NowMs();
  UseUtf8Locale();

  s.restore.have_modes = ::tcgetattr(s.in_fd, &s.restore.shell_modes) == 0;
  for (int i = 0; i < kFatalCount; ++i)
    ::sigaction(kFatalSignals[i], nullptr, &s.restore.previous[i]);
  for (int i = 0; i < 2; ++i) ::sigaction(kCursesSignals[i], nullptr, &s.curses_previous[i]);

  if (!::isatty(s.in_fd) || !::isatty(s.out_fd))
    throw std::runtime_error("l'entrée et la sortie standard doivent être un terminal");
  const char* term = std::getenv("TERM");
  std::string refusal = std::string("ce terminal ne se laisse pas piloter (TERM=") +
                        (term != nullptr ? term : "") + ")";
  s.screen = ::newterm(nullptr, stdout, stdin);
  if (s.screen == nullptr) throw std::runtime_error(refusal);
  ::set_term(s.screen);
  if (Capability("cup").empty()) {
    ::endwin();
    ::delscreen(s.screen);
    for (int i = 0; i < kFatalCount; ++i)
      ::sigaction(kFatalSignals[i], &s.restore.previous[i], nullptr);
    for (int i = 0; i < 2; ++i) ::sigaction(kCursesSignals[i], &s.curses_previous[i], nullptr);
    throw std::runtime_error(refusal);
  }
  ::raw();
  ::noecho();
  ::nonl();
  // The key decoder reads the bytes itself: Esc timing and mouse reports stay ours.
  ::keypad(stdscr, FALSE);
  ::meta(stdscr, TRUE);
  ::intrflush(stdscr, FALSE);
  // Never cut a drawing short because input is waiting: we read input ourselves.
  ::typeahead(-1);
  ::curs_set(1);
  // NO_COLOR set (and not empty): monochrome, as terminal tools agree.
  const char* no_color = std::getenv("NO_COLOR");
  if (::has_colors() && (no_color == nullptr || *no_color == '\0')) {
    ::start_color();
    s.colors = COLORS;
    s.white_on_black_default = ::assume_default_colors(COLOR_WHITE, COLOR_BLACK) == OK;
  }
  // Nothing is drawn yet: the first Present clears the terminal and draws the page in one
  // refresh, and the loaders' first poll need not draw the page they have not filled yet.
  erase();
  s.last_present_ms = NowMs();
  s.term_rows = LINES;
  s.term_cols = COLS;
  s.too_small = s.term_rows < kMinRows || s.term_cols < kMinCols;
  if (!s.too_small) page_.Resize(s.term_cols, s.term_rows);

  s.has_alt_screen = !Capability("rmcup").empty();
  s.clear_screen = Capability("clear");
  s.mouse_enabled = !Capability("kmous").empty();
  if (s.mouse_enabled) WriteAll(s.out_fd, kMouseOn);
  int kb_type = 0;
  s.console = ::ioctl(s.out_fd, KDGKBTYPE, &kb_type) == 0;

  std::string reset = (s.mouse_enabled ? std::string(kMouseOff) : std::string()) +
                      Capability("sgr0") + Capability("cnorm") + Capability("rmcup");
  if (reset.size() > sizeof(s.restore.bytes)) reset.resize(sizeof(s.restore.bytes));
  std::memcpy(s.restore.bytes, reset.data(), reset.size());
  s.restore.len = reset.size();
  g_signal_restore.store(&s.restore);
  std::atexit(RestoreAtExit);
  struct sigaction act = {};
  act.sa_handler = OnFatalSignal;
  sigemptyset(&act.sa_mask);
  for (int i = 0; i < kFatalCount; ++i) {
    if (s.restore.previous[i].sa_handler != SIG_IGN) ::sigaction(kFatalSignals[i], &act, nullptr);
  }
  s.open = true;
}

TerminalPlatform::~TerminalPlatform() {
  Close();
}

void TerminalPlatform::Close() {
  State& s = *s_;
  if (!s.open) return;
  if (s.console && s.sounding) ::ioctl(s.out_fd, KIOCSOUND, 0);
  s.sounding = false;
  bool keep_page = s.KeepsPage();
  if (keep_page) Present();
  s.open = false;
  if (s.mouse_enabled) WriteAll(s.out_fd, kMouseOff);
  ::endwin();
  s.HandOver(page_, keep_page);
  for (int i = 0; i < kFatalCount; ++i)
    ::sigaction(kFatalSignals[i], &s.restore.previous[i], nullptr);
  for (int i = 0; i < 2; ++i) ::sigaction(kCursesSignals[i], &s.curses_previous[i], nullptr);
  g_signal_restore.store(nullptr);
  ::delscreen(s.screen);
  s.screen = nullptr;
}

// Reads what the terminal has sent, waiting up to timeout_ms for it (-1: until it comes; a
// signal such as a resize ends the wait too).
void TerminalPlatform::State::Pump(int timeout_ms) {
  if (input_lost) return;
  struct pollfd p = {in_fd, POLLIN, 0};
  int r = ::poll(&p, 1, timeout_ms < 0 ? -1 : timeout_ms);
  last_poll_ms = NowMs();
  if (r <= 0) return;  // nothing, or a signal (a resize) woke us
  uint8_t buf[512];
  ssize_t n = ::read(in_fd, buf, sizeof buf);
  if (n > 0) {
    int64_t now = NowMs();
    for (ssize_t i = 0; i < n; ++i) decoder.Add(buf[i], now);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    input_lost = true;  // the terminal went away
  }
  if (too_small) {
    // Keys typed at a screen the user cannot see would act unseen: they are dropped.
    CheckSize();
    if (too_small) {
      while (decoder.HasKey()) decoder.NextKey();
      while (decoder.HasMouse()) decoder.NextMouse();
    }
  }
}

void TerminalPlatform::State::CheckSize() {
  struct winsize ws = {};
  if (::ioctl(out_fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
  if (ws.ws_row == term_rows && ws.ws_col == term_cols) return;
  term_rows = ws.ws_row;
  term_cols = ws.ws_col;
  ::resizeterm(term_rows, term_cols);
  erase();
  ::clearok(curscr, TRUE);
  drawn_valid = false;
  notice_shown = false;
  too_small = term_rows < kMinRows || term_cols < kMinCols;
}

void TerminalPlatform::AdoptSize() {
  State& s = *s_;
  s.CheckSize();
  if (!s.too_small) Resized(s.term_cols, s.term_rows);
}

short TerminalPlatform::State::PairFor(int fg, int bg) {
  if (colors < 8) return 0;
  if (fg == COLOR_WHITE && bg == COLOR_BLACK && white_on_black_default) return 0;
  short& pair = pair_of[fg][bg];
  if (pair == 0 && next_pair < COLOR_PAIRS && next_pair <= 0x7FFF) {
    if (::init_pair(static_cast<short>(next_pair), static_cast<short>(fg),
                    static_cast<short>(bg)) == OK)
      pair = static_cast<short>(next_pair++);
  }
  return pair;  // 0 when the terminal has no pair left: its default colours
}

const cchar_t& TerminalPlatform::State::CursesCell(const Cell& cell) {
  const uint32_t key = static_cast<uint32_t>(cell.attr) << 8 | cell.ch;
  const size_t slot = (cell.ch ^ (static_cast<size_t>(cell.attr) * 37)) % kCellCacheSize;
  cchar_t& cc = cell_cache[slot];
  if (cell_cache_key[slot] == key) return cc;
  if (!style_known[cell.attr]) {
    TerminalStyle st = StyleForAttribute(cell.attr, colors);
    attr_t a = A_NORMAL;
    if (st.bold) a |= A_BOLD;
    if (st.blink) a |= A_BLINK;
    if (st.reverse) a |= A_REVERSE;
    style_attr[cell.attr] = a;
    style_pair[cell.attr] = PairFor(st.fg, st.bg);
    style_known[cell.attr] = true;
  }
  wchar_t text[2] = {static_cast<wchar_t>(Cp437Glyph(cell.ch)), L'\0'};
  ::setcchar(&cc, text, style_attr[cell.attr], style_pair[cell.attr], nullptr);
  cell_cache_key[slot] = key;
  return cc;
}

void TerminalPlatform::State::Draw() {
  refresh();
  last_present_ms = NowMs();
}

void TerminalPlatform::Present() {
  State& s = *s_;
  if (!s.open) return;
  s.CheckSize();
  if (s.too_small) {
    if (!s.notice_shown) {
      erase();
      attrset(A_NORMAL);
      mvaddnstr(0, 0, kTooSmall, s.term_cols);
      s.Draw();
      s.notice_shown = true;
    }
    return;
  }
  const TextPage& page = page_;
  // The page takes the terminal's size only at a wait for input: until then the cells
  // that fit are drawn.
  const int cols = std::min(page.Cols(), s.term_cols), rows = std::min(page.Rows(), s.term_rows);
  if (s.drawn_cols != cols || s.drawn_rows != rows) {
    s.drawn.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), Cell{});
    s.row_cells.resize(static_cast<size_t>(cols));
    s.drawn_cols = cols;
    s.drawn_rows = rows;
    s.drawn_valid = false;
    erase();
  }
  int cursor_col = std::min(std::max(page.WindowLeft() + page.WhereX() - 1, 1), cols);
  int cursor_row = std::min(std::max(page.WindowTop() + page.WhereY() - 1, 1), rows);
  if (s.drawn_valid && page.Generation() == s.drawn_generation &&
      cursor_col == s.drawn_cursor_col && cursor_row == s.drawn_cursor_row) {
    s.last_present_ms = NowMs();
    return;
  }
  // Each row's changed span goes to curses in one call: every glyph is one column wide, and
  // a span written whole never scrolls, not even at the bottom-right cell.
  for (int row = 1; row <= rows; ++row) {
    int first = 0, last = 0;
    for (int col = 1; col <= cols; ++col) {
      const Cell& cell = page.At(col, row);
      Cell& old = s.drawn[static_cast<size_t>(row - 1) * static_cast<size_t>(cols) +
                          static_cast<size_t>(col - 1)];
      if (s.drawn_valid && cell.ch == old.ch && cell.attr == old.attr) continue;
      if (first == 0) first = col;
      last = col;
      old = cell;
    }
    if (first == 0) continue;
    for (int col = first; col <= last; ++col)
      s.row_cells[col - first] = s.CursesCell(page.At(col, row));
    mvwadd_wchnstr(stdscr, row - 1, first - 1, s.row_cells.data(), last - first + 1);
  }
  move(cursor_row - 1, cursor_col - 1);
  s.Draw();
  s.drawn_valid = true;
  s.drawn_generation = page.Generation();
  s.drawn_cursor_col = cursor_col;
  s.drawn_cursor_row = cursor_row;
}

void TerminalPlatform::PresentProgress() {
  if (NowMs() - s_->last_present_ms >= kPresentEveryMs) Present();
}

void TerminalPlatform::RemoveOnFatalSignal(const std::string& path) {
  SignalRestore& r = s_->restore;
  // A path too long for the buffer is not kept: better no removal than a wrong one.
  const size_t n = path.size() < sizeof r.scratch ? path.size() : 0;
  r.scratch[0] = '\0';
  std::memcpy(r.scratch, path.data(), n);
  r.scratch[n] = '\0';
}

constexpr uint8_t kCtrlL = 12, kCtrlZ = 26;

void TerminalPlatform::TakeTerminalKeys() {
  State& s = *s_;
  while (s.decoder.HasKey() && (s.decoder.PeekKey() == kCtrlL || s.decoder.PeekKey() == kCtrlZ)) {
    if (s.decoder.NextKey() == kCtrlL)
      Redraw();
    else
      Suspend();
  }
}

void TerminalPlatform::Redraw() {
  State& s = *s_;
  if (!s.open) return;
  ::clearok(curscr, TRUE);
  s.drawn_valid = false;
  s.notice_shown = false;
  Present();
}

void TerminalPlatform::Suspend() {
  State& s = *s_;
  // Without job control there is nothing to come back from a stop: Ctrl-Z does nothing.
  if (!s.open || s.curses_previous[1].sa_handler == SIG_IGN) return;
  if (s.console && s.sounding) ::ioctl(s.out_fd, KIOCSOUND, 0);
  s.sounding = false;
  if (s.mouse_enabled) WriteAll(s.out_fd, kMouseOff);
  const bool keep_page = s.KeepsPage();
  Present();
  ::def_prog_mode();
  ::endwin();
  s.HandOver(page_, keep_page);
  // Stopped as the shell expects, by the default action; `fg` continues after the raise.
  struct sigaction stop = {}, ours = {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTSTP, &stop, &ours);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
  ::reset_prog_mode();
  if (s.mouse_enabled) WriteAll(s.out_fd, kMouseOn);
  AdoptSize();
  Redraw();
}

bool TerminalPlatform::KeyPressed() {
  State& s = *s_;
  int64_t now = NowMs();
  s.decoder.Timeout(now);
  TakeTerminalKeys();
  if (s.decoder.HasKey()) return true;
  // Callers poll in tight loops: touch the terminal only every few milliseconds.
  if (now - s.last_poll_ms < kKeyPollMs) return false;
  if (now - s.last_present_ms >= kPresentEveryMs) Present();
  s.Pump(0);
  s.decoder.Timeout(NowMs());
  TakeTerminalKeys();
  return s.decoder.HasKey();
}

uint8_t TerminalPlatform::ReadKey() {
  State& s = *s_;
  Present();
  for (bool waited = false;; waited = true) {
    AdoptSize();
    int64_t now = NowMs();
    s.decoder.Timeout(now);
    TakeTerminalKeys();
    if (s.decoder.HasKey()) {
      // A click made while nobody read the mouse is gone once the key comes, as the
      // mouse driver tells only its buttons' present state: a click during a question
      // must not run its command after the answer. The buttons keep their last state.
      if (waited) {
        while (s.decoder.HasMouse()) s.mouse = s.decoder.NextMouse();
        s.mouse_changed_ms = now;
      }
      return s.decoder.NextKey();
    }
    s.InputLostCheck();
    // Asleep until a byte comes, or until a lone Esc has waited long enough.
    const int64_t deadline = s.decoder.Deadline();
    s.Pump(deadline >= 0 ? static_cast<int>(std::max<int64_t>(deadline - now, 0)) : -1);
    Present();
  }
}

void TerminalPlatform::WaitInput() {
  State& s = *s_;
  AdoptSize();
  Present();
  int64_t now = NowMs();
  s.decoder.Timeout(now);
  TakeTerminalKeys();
  if (s.decoder.HasKey()) return;
  s.InputLostCheck();
  // Asleep until input comes, unless something falls due first: -1 is no limit.
  int64_t wait = -1;
  auto until = [&](int64_t ms) {
    ms = std::max<int64_t>(ms, 0);
    wait = wait < 0 ? ms : std::min(wait, ms);
  };
  if (s.decoder.HasMouse()) until(s.mouse_changed_ms + kMouseHoldMs - now);
  if (s.mouse.buttons != 0) until(kHeldButtonMs);
  if (s.printer_waiting) until(kPrinterWaitMs);
  const int64_t deadline = s.decoder.Deadline();
  if (deadline >= 0) until(deadline - now);
  s.printer_waiting = false;
  if (wait != 0) s.Pump(static_cast<int>(wait));
  s.decoder.Timeout(NowMs());
  AdoptSize();
}

bool TerminalPlatform::MouseReset() {
  return s_->mouse_enabled;
}

bool TerminalPlatform::State::ApplyMouse(int64_t now) {
  // Each button state is seen by at least one reading and lasts kMouseHoldMs, so a press
  // and its release that arrive together still make a click.
  if (!mouse_seen || !decoder.HasMouse() || now - mouse_changed_ms < kMouseHoldMs) return false;
  mouse = decoder.NextMouse();
  mouse_changed_ms = now;
  mouse_seen = false;
  return true;
}

MouseReading TerminalPlatform::MouseStatus() {
  State& s = *s_;
  // A caller that waits for the release asks in a loop: let it wait a little each time.
  s.Pump(s.mouse.buttons != 0 || s.decoder.HasMouse() ? 5 : 0);
  s.ApplyMouse(NowMs());
  s.mouse_seen = true;
  return {s.mouse.buttons, (s.mouse.col - 1) * 8, (s.mouse.row - 1) * 8};
}

uint32_t TerminalPlatform::Ticks() {
  return static_cast<uint32_t>((NowMs() - s_->origin_ms) * kTicksPerTenSeconds / 10000);
}

void TerminalPlatform::Delay(int ms) {
  State& s = *s_;
  Present();
  int64_t end = NowMs() + ms;
  for (;;) {
    int64_t now = NowMs();
    s.decoder.Timeout(now);
    if (now >= end || s.input_lost) return;
    s.Pump(static_cast<int>(end - now));  // type-ahead is kept for later reads
  }
}

void TerminalPlatform::Tone(int hz) {
  State& s = *s_;
  if (hz <= 0) {
    Silence();
    return;
  }
  if (s.console && ::ioctl(s.out_fd, KIOCSOUND, 1193180 / hz) == 0) {
    s.sounding = true;
    return;
  }
  // No speaker to hold a tone: one bell when a sound starts, none for the later notes, and
  // none for a sound that starts within the merge time of the last bell.
  if (!s.sounding && s.open && BeepWouldSound()) {
    ::beep();
    s.last_bell_ms = NowMs();
  }
  s.sounding = true;
}

bool TerminalPlatform::TonesKeepTime() {
  return s_->console;
}

bool TerminalPlatform::BeepWouldSound() {
  const State& s = *s_;
  return s.console || NowMs() - s.last_bell_ms >= kBellMergeMs;
}

void TerminalPlatform::Silence() {
  State& s = *s_;
  if (s.console) ::ioctl(s.out_fd, KIOCSOUND, 0);
  s.sounding = false;
}

bool TerminalPlatform::PrinterReady() {
  State& s = *s_;
  if (s.printer.Ready(NowMs())) return true;
  // Asked in a loop while a job waits; pause so that loop does not spin, and have the
  // loop's next wait come back to ask again.
  s.Pump(kPrinterWaitMs);
  s.printer_waiting = true;
  return false;
}

bool TerminalPlatform::PrinterWrite(uint8_t byte) {
  return s_->printer.Write(byte, NowMs());
}

void TerminalPlatform::PrinterEndJob() {
  s_->printer.EndJob();
}

std::string TerminalPlatform::GetEnv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v != nullptr ? v : "";
}

int TerminalPlatform::RunShell(const std::string& program) {
  State& s = *s_;
  if (!s.open) return RunProgramAndWait(program);
  if (s.console && s.sounding) ::ioctl(s.out_fd, KIOCSOUND, 0);
  s.sounding = false;
  if (s.mouse_enabled) WriteAll(s.out_fd, kMouseOff);
  // The shell starts below the page's last text (its hint), where the user sees it.
  const bool keep_page = s.KeepsPage();
  Present();
  ::def_prog_mode();
  ::endwin();
  s.HandOver(page_, keep_page);
  s.restore.in_shell = 1;
  int rc = RunProgramAndWait(program);
  s.restore.in_shell = 0;
  ::reset_prog_mode();
  if (s.mouse_enabled) WriteAll(s.out_fd, kMouseOn);
  // The shell drew over everything: draw the whole page again.
  ::clearok(curscr, TRUE);
  s.drawn_valid = false;
  s.notice_shown = false;
  Present();
  return rc;
}

}  // namespace quorin
