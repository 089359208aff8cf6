/*
 * Moves the process into a user and network namespace of its own and joins a second network
 * namespace to it by a veth pair. enter() runs once and leaves its outcome in file-level flags, a
 * reason text and two namespace descriptors, which the small query functions and inFarEnd() use
 * later. Loopback comes first and is enough for privateNetwork(); a failure while building the far
 * end leaves that result standing. Threads started later inherit the namespace of the thread that
 * creates them.
 */
#include "NetSandbox.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

extern char** environ;

namespace ravlink_test::sandbox {

namespace {

bool gPrivate = false;
bool gFar = false;
std::string gWhy = "not entered";
int gHome = -1;  // our own network namespace
int gFarNs = -1;

bool writeFile(const char* path, const std::string& text) {
  // Opens without O_CREAT, as the targets are existing proc files. The text goes out in one write
  // because the kernel accepts an id map only once and as a whole.
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

bool loopbackUp() {
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  // Zeroed, and the copy leaves out the last byte, so the name is terminated.
  ifreq r{};
  std::strncpy(r.ifr_name, "lo", IFNAMSIZ - 1);
  bool ok = ::ioctl(s, SIOCGIFFLAGS, &r) == 0;
  r.ifr_flags = static_cast<short>(r.ifr_flags | IFF_UP);
  ok = ok && ::ioctl(s, SIOCSIFFLAGS, &r) == 0;
  ::close(s);
  return ok;
}

// Runs the ip tool (no shell) in this thread's namespace; true when it exits with 0.
bool ip(std::vector<std::string> args) {
  args.insert(args.begin(), "ip");
  // Points into the strings of args, which must not change from here until the spawn.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
    if (::access(path, X_OK) != 0) continue;
    if (::posix_spawn(&pid, path, nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return false;
}

bool makeFarEnd() {
  // The far namespace: made by this thread, then left again whatever happens.
  if (::unshare(CLONE_NEWNET) != 0) return false;
  gFarNs = ::open("/proc/thread-self/ns/net", O_RDONLY);  // kept open for ip (no CLOEXEC)
  if (::setns(gHome, CLONE_NEWNET) != 0) ::abort();       // never run a test in the wrong place
  if (gFarNs < 0) return false;
  // Resolved by the ip process, where "self" means that process; it works because the child
  // inherits the descriptor under the same number.
  const std::string farPath = "/proc/self/fd/" + std::to_string(gFarNs);
  if (!ip({"link", "add", "v0", "type", "veth", "peer", "name", "v1", "netns", farPath}))
    return false;
  if (!ip({"addr", "add", std::string(kNearAddress) + "/24", "brd", "+", "dev", "v0"}) ||
      !ip({"link", "set", "v0", "up"}))
    return false;
  bool ok = false;
  const bool back = inFarEnd([&] {
    ok = loopbackUp() &&
         ip({"addr", "add", std::string(kFarAddress) + "/24", "brd", "+", "dev", "v1"}) &&
         ip({"link", "set", "v1", "up"});
  });
  if (!back) ::abort();
  return ok;
}

}  // namespace

void enter() {
  // Read before unshare: inside the new, still unmapped user namespace both would be reported as
  // the overflow id.
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
    gWhy = std::string("unshare refused: ") + std::strerror(errno);
    return;
  }
  // Map ourselves to root inside, so the ip tool may configure the namespace.
  writeFile("/proc/self/setgroups", "deny");
  // An unprivileged process may write gid_map only after setgroups has been denied, so the order
  // of these writes matters.
  if (!writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
    gWhy = "user namespace mapping refused";
    return;
  }
  if (!loopbackUp()) {
    gWhy = "loopback could not be brought up";
    return;
  }
  gPrivate = true;
  gHome = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  gFar = gHome >= 0 && makeFarEnd();
  if (!gFar) gWhy = "veth pair could not be set up (is the ip tool installed?)";
  // Let the veth pair settle (carrier and addresses) before the first datagram.
  if (gFar) ::usleep(50000);
}

bool privateNetwork() { return gPrivate; }
bool farEnd() { return gFar; }
const std::string& why() { return gWhy; }

std::vector<std::string> interfaceNames() {
  std::vector<std::string> names;
  if (struct if_nameindex* list = ::if_nameindex()) {
    // The list ends with an entry whose index is 0.
    for (struct if_nameindex* i = list; i->if_index != 0; ++i) names.emplace_back(i->if_name);
    ::if_freenameindex(list);
  }
  return names;
}

bool inFarEnd(const std::function<void()>& f) {
  // setns moves only the calling thread. A false result means either that f didn't run or that the
  // thread is stuck in the far namespace.
  if (gFarNs < 0 || ::setns(gFarNs, CLONE_NEWNET) != 0) return false;
  f();
  return ::setns(gHome, CLONE_NEWNET) == 0;
}

}  // namespace ravlink_test::sandbox
