// Print spooler: the printer of the terminal platform. A print job's bytes are collected
// and handed raw to the spooler command (lp) when the job ends.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace quorin {

class SpoolerPrinter {
 public:
  // program: the spooler command, looked up along PATH like a shell would.
  explicit SpoolerPrinter(std::string program = "lp") : program_(std::move(program)) {}

  // Ready while the spooler command can be found.
  bool Ready(int64_t now_ms);

  // Takes one byte of the job. False when the spooler cannot be found, and once after a
  // job that the spooler refused: the bytes of that job are lost, and the error reaches
  // the user on the next print as a write error, which stops that job at once.
  bool Write(uint8_t byte, int64_t now_ms);

  // Hands the job's bytes to the spooler on its standard input ("-o raw": no filtering) and
  // waits for the command to end. A job of no bytes is not sent.
  void EndJob();

  bool LastJobFailed() const { return failed_; }

 private:
  bool Available(int64_t now_ms);

  std::string program_;
  std::string job_;
  bool failed_ = false;
  bool available_ = false;
  int64_t checked_ms_ = -1;
};

// The path of an executable program found like execvp would (a name with a '/' is taken
// as it is), or "" when there is none.
std::string FindProgram(const std::string& program);

}  // namespace quorin
