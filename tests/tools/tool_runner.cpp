/*
 * Runs a program as a child process and hands back its exit status and what it wrote. Both output
 * streams go to files in a scratch folder, which are read once the child has ended, so no pipe can
 * fill up and block it.
 */
#include "tool_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

// POSIX leaves this declaration to the program.
extern char** environ;

namespace vek::vekdb {

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

ToolRun runProgram(const std::string& path, const std::vector<std::string>& args) {
  ScratchFolder io;
  const std::string outPath = io / "out", errPath = io / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  // These point into argv's strings, so argv must not change until the spawn is done.
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid_t pid = 0;
  // Returns an error number, not -1, and does not search PATH.
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot run " + path);
  int wstatus = 0;
  // A signal can interrupt the wait, which is then tried again.
  while (::waitpid(pid, &wstatus, 0) < 0) {
  }
  ToolRun run;
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

ToolRun runVekdb(const std::vector<std::string>& args) {
  return runProgram(VEKDB_PATH, args);
}

}  // namespace vek::vekdb
