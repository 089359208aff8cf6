// A program for the start tests: writes the folder it runs in and each argument it got,
// every entry ended by a NUL byte, into the file named by VORN_PROCPROBE_OUT. The file is
// written under another name and then renamed, so a reader never sees half of it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("VORN_PROCPROBE_OUT");
  if (!out || !*out) return 2;
  std::string text;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return 3;
  text += cwd;
  text += '\0';
  for (int i = 1; i < argc; ++i) {
    text += argv[i];
    text += '\0';
  }
  const std::string tmp = std::string(out) + ".part";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return 4;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0 || !ok) return 5;
  return std::rename(tmp.c_str(), out) == 0 ? 0 : 6;
}
