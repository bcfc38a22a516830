// Replays saved fuzz inputs through a target without libFuzzer, so that the plain build
// (and any compiler) keeps every saved input passing. Each argument is a file, whose bytes
// go to LLVMFuzzerTestOneInput once, or a folder, whose files are replayed in name order.
// --shard=K/N (K from 1 to N) replays only every Nth input from the Kth, so that a large
// corpus can run as several tests side by side. A finding traps, which fails the run; the
// input it came from is named on standard error first.
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Given by the sanitizers' runtime when it is linked in: called before a report ends the run.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// The input being replayed, for the message of a run that dies on it.
char g_current[4096];

void NameCurrent() {
  const char prefix[] = "finding while replaying ";
  [[maybe_unused]] ssize_t written = write(STDERR_FILENO, prefix, sizeof prefix - 1);
  written = write(STDERR_FILENO, g_current, std::strlen(g_current));
  written = write(STDERR_FILENO, "\n", 1);
}

void OnFatalSignal(int sig) {
  NameCurrent();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

bool ParseShard(const char* text, std::size_t& index, std::size_t& count) {
  unsigned long k = 0, n = 0;
  char end = 0;
  if (std::sscanf(text, "%lu/%lu%c", &k, &n, &end) != 2 || n == 0 || k == 0 || k > n) return false;
  index = k - 1;
  count = n;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t shard = 0, shards = 1;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--shard=", 0) == 0) {
      if (!ParseShard(argv[i] + 8, shard, shards)) {
        std::fprintf(stderr, "bad shard %s (K/N with 1 <= K <= N)\n", argv[i] + 8);
        return 2;
      }
      continue;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(arg, ec)) {
      inputs.push_back(arg);
      continue;
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(arg, ec))
      if (entry.is_regular_file()) files.push_back(entry.path().string());
    if (files.empty()) {
      std::fprintf(stderr, "no inputs in %s\n", argv[i]);
      return 2;
    }
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
  }

  // The sanitizers report a fatal signal themselves, and call back before they end the run.
  if (__sanitizer_set_death_callback)
    __sanitizer_set_death_callback(NameCurrent);
  else
    for (int sig : {SIGILL, SIGTRAP, SIGSEGV, SIGBUS, SIGFPE, SIGABRT})
      std::signal(sig, OnFatalSignal);

  std::size_t replayed = 0;
  for (std::size_t i = shard; i < inputs.size(); i += shards) {
    std::snprintf(g_current, sizeof g_current, "%s", inputs[i].c_str());
    std::ifstream in(inputs[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", inputs[i].c_str());
      return 2;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++replayed;
  }
  std::printf("%zu inputs replayed\n", replayed);
  return 0;
}
