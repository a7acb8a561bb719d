// Top-level windows of another process: a real second process (tests/helpers/xproc_peer.cpp)
// with one tagged window, reached through the user's socket folder.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "windows.h"

// Drives a second process, started from the peer program with a title and a starting state,
// through this platform's window functions as if it were a local top-level window. Peer spawns it
// with its standard output on a pipe, and each test waits for its "ready" line before EnumWindows
// looks for the window whose kMarker property holds 1. Later lines the peer prints echo what each
// cross-process message delivered, so tests compare them with what was sent. Lower-level tests
// open the peer's Unix socket, named by its process id inside socket_folder(), to send malformed
// frames or hold idle connections.
extern char** environ;

namespace {

constexpr const char* kMarker = "Quorvel TESH_APPLICATION";
constexpr UINT kAddMessage = WM_APP + 1;
// How long a test waits for the peer to report before failing (never reached when all is well).
constexpr int kReportWaitMs = 10000;

// Requires XDG_RUNTIME_DIR to be set.
std::string socket_folder() { return std::string(std::getenv("XDG_RUNTIME_DIR")) + "/quorvel-windows"; }

// The helper process, killed and reaped when the test ends.
class Peer {
 public:
  // Starts the peer with argv {path, title, state}. If the pipe fails, the constructor returns
  // with pid_ 0 and out_ -1. If only the spawn fails, pid_ is 0 but out_ is the read end, so
  // next_line sees end of file.
  Peer(const char* title, const char* state) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, and both original descriptors are
    // then closed in the child so it holds only that copy.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::string path = QUORVEL_XPROC_PEER;
    std::vector<char*> argv{path.data(), const_cast<char*>(title), const_cast<char*>(state), nullptr};
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end so that a read returns end of file once the peer exits,
    // instead of blocking.
    close(fds[1]);
    out_ = fds[0];
  }
  ~Peer() {
    kill_now();
    if (out_ >= 0) close(out_);
  }
  pid_t pid() const { return pid_; }
  // SIGKILL followed by waitpid reaps the child, and resetting pid_ makes a second call (from the
  // destructor) do nothing.
  void kill_now() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  // The next line the peer reported, or nothing when it said nothing in time.
  std::optional<std::string> next_line() {
    // Whole lines already buffered are served first, so one read carrying several lines feeds
    // several calls; the newline is dropped.
    for (;;) {
      if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      pollfd p{out_, POLLIN, 0};
      // Gives up after kReportWaitMs with nothing to read, or on end of file or a read error.
      if (poll(&p, 1, kReportWaitMs) <= 0) return std::nullopt;
      char chunk[4096];
      ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  pid_t pid_ = 0;
  int out_ = -1;
  std::string buffer_;
};

// Stops the enumeration at the first window whose kMarker property holds 1 and writes it through
// lParam, which points at an HWND.
BOOL CALLBACK find_tagged(HWND hwnd, LPARAM lParam) {
  if (GetPropA(hwnd, kMarker) == reinterpret_cast<HANDLE>(1)) {
    *reinterpret_cast<HWND*>(lParam) = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND make_local_window() {
  // Registered once per process through the static's initialiser; later calls reuse the ATOM.
  static ATOM cls = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "XprocLocal";
    return RegisterClassA(&wc);
  }();
  EXPECT_NE(cls, 0);
  return CreateWindowExA(0, "XprocLocal", "local", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                         nullptr);
}

HWND find_tagged_window() {
  HWND found{};
  EnumWindows(find_tagged, reinterpret_cast<LPARAM>(&found));
  return found;
}

class XprocWindowTest : public ::testing::Test {
 protected:
  // Waits for the peer's "ready" line before enumerating, since its window is not there until
  // then; returns null when no tagged window is found.
  HWND start(Peer& peer) {
    EXPECT_GT(peer.pid(), 0);
    EXPECT_EQ(peer.next_line(), std::optional<std::string>("ready"));
    return find_tagged_window();
  }
};

TEST_F(XprocWindowTest, EnumWindowsFindsThePeersTaggedWindow) {
  Peer peer("Quorvel TESH", "normal");
  HWND h = start(peer);
  ASSERT_TRUE(h);
  EXPECT_TRUE(IsWindow(h));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_FALSE(IsIconic(h));
  EXPECT_FALSE(IsZoomed(h));
  char text[64];
  // 12 is the length of "Quorvel TESH" without its terminating zero.
  EXPECT_EQ(GetWindowTextA(h, text, sizeof text), 12);
  EXPECT_STREQ(text, "Quorvel TESH");
  EXPECT_EQ(GetWindowTextLengthA(h), 12);
  EXPECT_GT(GetClassNameA(h, text, sizeof text), 0);
  EXPECT_STREQ(text, "QuorvelXprocPeer");
  DWORD pid = 0;
  EXPECT_NE(GetWindowThreadProcessId(h, &pid), 0u);
  EXPECT_EQ(pid, static_cast<DWORD>(peer.pid()));
  // An unset property reads as a null handle.
  EXPECT_EQ(GetPropA(h, "no such property"), HANDLE{});
  // The same window keeps the same handle from one enumeration to the next.
  EXPECT_EQ(find_tagged_window(), h);
}

TEST_F(XprocWindowTest, LocalWindowsComeFirstAndOwnSocketIsNotListedTwice) {
  HWND local = make_local_window();
  ASSERT_TRUE(local);
  // A property other than kMarker, so find_tagged still picks only the peer's window.
  SetPropA(local, "other", reinterpret_cast<HANDLE>(1));
  Peer peer("Quorvel TESH", "normal");
  HWND remote = start(peer);
  ASSERT_TRUE(remote);
  std::vector<HWND> seen;
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  // Exactly two entries, the local window first and then the peer's, so this process's own socket
  // adds no second copy of the local window.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], local);
  EXPECT_EQ(seen[1], remote);
  DestroyWindow(local);
}

TEST_F(XprocWindowTest, CopyDataDeliversExactBytesAndReturnsThePeersResult) {
  Peer peer("Quorvel TESH", "normal");
  HWND h = start(peer);
  ASSERT_TRUE(h);
  // Zero bytes, a byte above 0x7F and an invalid UTF-8 pair check that the bytes cross unchanged.
  const BYTE payload[] = {'a', 0, 'b', 0xFF, 0xC3, 0x28, '"', ' '};
  COPYDATASTRUCT cds{0x1234, sizeof payload, const_cast<BYTE*>(payload)};
  DWORD_PTR result = 0;
  EXPECT_TRUE(SendMessageTimeoutA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 5000, &result));
  // The test expects the peer to answer with twice the byte count plus 7: 8 bytes give 23.
  EXPECT_EQ(result, sizeof payload * 2 + 7);
  // The peer echoes dwData in decimal (0x1234 is 4660), then the length, then the bytes in hex,
  // with no sending window.
  EXPECT_EQ(peer.next_line(), std::optional<std::string>("copydata 4660 8 610062ffc3282220 sender none"));
}

TEST_F(XprocWindowTest, CopyDataPayloadIsBoundedAt64KiB) {
  Peer peer("Quorvel TESH", "normal");
  HWND h = start(peer);
  ASSERT_TRUE(h);
  struct Case {
    DWORD size;
    bool sent;
  };
  // The exact 64 KiB limit is sent, one byte more is refused, and a 1-byte message afterwards
  // shows the refusal left the window usable.
  for (const Case& c : {Case{64 * 1024, true}, Case{64 * 1024 + 1, false}, Case{1, true}}) {
    std::vector<BYTE> bytes(c.size, 'x');
    COPYDATASTRUCT cds{0, c.size, bytes.data()};
    DWORD_PTR result = 0;
    SetLastError(0);
    LRESULT ok = SendMessageTimeoutA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 5000, &result);
    EXPECT_EQ(ok != 0, c.sent) << c.size;
    if (c.sent) {
      EXPECT_EQ(result, DWORD_PTR{c.size} * 2 + 7);
      auto line = peer.next_line();
      ASSERT_TRUE(line);
      // Above 256 bytes the peer reports the byte sum instead of hex: 65536 bytes of 'x' (120)
      // give sum7864320, while a single 'x' prints as 78.
      std::string bytes_seen = c.size > 256 ? "sum" + std::to_string(c.size * 'x') : "78";
      EXPECT_EQ(*line, "copydata 0 " + std::to_string(c.size) + " " + bytes_seen + " sender none");
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
  }
}

TEST_F(XprocWindowTest, RestoreAndActivateReachAMinimisedPeer) {
  Peer peer("Quorvel TESH", "minimized");
  HWND h = start(peer);
  ASSERT_TRUE(h);
  EXPECT_TRUE(IsIconic(h));
  // The peer's line carries SC_RESTORE as 61728 (0xF120) and an iconic flag of 0.
  SendMessageA(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(peer.next_line(), std::optional<std::string>("syscommand 61728 iconic 0"));
  EXPECT_FALSE(IsIconic(h));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(SetForegroundWindow(h));
  // SC_MAXIMIZE is 61488 (0xF030).
  SendMessageA(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(peer.next_line(), std::optional<std::string>("syscommand 61488 iconic 0"));
  EXPECT_TRUE(IsZoomed(h));
}

TEST_F(XprocWindowTest, IntegerMessagesCrossAndAddressesAreRefused) {
  Peer peer("Quorvel TESH", "normal");
  HWND h = start(peer);
  ASSERT_TRUE(h);
  // Integer wParam and lParam cross unchanged: the peer returns their sum, 40 + 2 = 42, and logs
  // both.
  EXPECT_EQ(SendMessageA(h, kAddMessage, 40, 2), 42);
  EXPECT_EQ(peer.next_line(), std::optional<std::string>("add 40 2"));
  EXPECT_TRUE(PostMessageA(h, kAddMessage, 5, 6));
  EXPECT_EQ(peer.next_line(), std::optional<std::string>("add 5 6"));
  EXPECT_EQ(SendMessageA(h, WM_NULL, 0, 0), 0);

  char text[] = "not across";
  struct Case {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  // Messages whose parameters are addresses in this process, and SC_KEYMENU, are refused by both
  // send and post. A 0 from SendMessageA alone would not tell a refusal from a real 0, hence
  // clearing and then checking the last error each time.
  for (const Case& c : {Case{WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)},
                        Case{WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)},
                        Case{WM_USER + 5, 0, reinterpret_cast<LPARAM>(text)}, Case{WM_SYSCOMMAND, SC_KEYMENU, 0}}) {
    SetLastError(0);
    EXPECT_EQ(SendMessageA(h, c.msg, c.wParam, c.lParam), 0) << c.msg;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << c.msg;
    SetLastError(0);
    EXPECT_FALSE(PostMessageA(h, c.msg, c.wParam, c.lParam)) << c.msg;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << c.msg;
  }
  char title[64];
  // The title is still 12 characters long, so the refused WM_SETTEXT changed nothing.
  EXPECT_EQ(GetWindowTextA(h, title, sizeof title), 12);
}

TEST_F(XprocWindowTest, WindowOfADeadPeerIsNoLongerAWindow) {
  Peer peer("Quorvel TESH", "normal");
  HWND h = start(peer);
  ASSERT_TRUE(h);
  // Each process's socket is named by its process id inside the socket folder.
  std::string socket = socket_folder() + "/" + std::to_string(peer.pid());
  EXPECT_TRUE(std::filesystem::exists(socket));
  // kill_now also reaps the peer, so the process is gone before the checks below.
  peer.kill_now();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_EQ(GetPropA(h, kMarker), HANDLE{});
  SetLastError(0);
  COPYDATASTRUCT cds{0, 1, const_cast<char*>("")};
  EXPECT_EQ(SendMessageTimeoutA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 5000, nullptr), 0);
  // The send reports ERROR_INVALID_WINDOW_HANDLE, not merely a 0 result.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(find_tagged_window(), HWND{});
  // The enumeration found the socket of a dead process and removed it.
  EXPECT_FALSE(std::filesystem::exists(socket));
}

TEST_F(XprocWindowTest, ClosedPeerWindowIsNoLongerAWindow) {
  Peer peer("Quorvel TESH", "normal");
  HWND h = start(peer);
  ASSERT_TRUE(h);
  // WM_CLOSE returns 0, the window is gone at once, and the peer then reports that it quit.
  EXPECT_EQ(SendMessageA(h, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(peer.next_line(), std::optional<std::string>("quit"));
}

// An open connection to a process's socket that says nothing.
int idle_connection(pid_t pid) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = socket_folder() + "/" + std::to_string(pid);
  // The path is cut to fit sun_path and stays zero-terminated because addr starts zeroed.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  // A failed connect closes the socket and yields -1, which callers treat as no connection.
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Writes raw bytes to the peer's socket and reports whether the peer closed the connection.
bool peer_closes_after(pid_t pid, const std::vector<uint8_t>& bytes) {
  // Returns false when the connection cannot be made, or when the peer neither sends nor closes
  // within kReportWaitMs; end of file or a receive error counts as closed.
  int fd = idle_connection(pid);
  if (fd < 0) return false;
  // MSG_NOSIGNAL keeps an early close by the peer from raising SIGPIPE in the test process.
  send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  pollfd p{fd, POLLIN, 0};
  bool closed = false;
  if (poll(&p, 1, kReportWaitMs) > 0) {
    char c;
    closed = recv(fd, &c, 1, 0) <= 0;
  }
  close(fd);
  return closed;
}

// Prefixes body with its length as a 4-byte integer in host byte order: {9, 0, 1, 0} becomes the
// length 4 followed by those four bytes.
std::vector<uint8_t> frame(std::vector<uint8_t> body) {
  uint32_t n = static_cast<uint32_t>(body.size());
  std::vector<uint8_t> out(sizeof n + body.size());
  std::memcpy(out.data(), &n, sizeof n);
  std::memcpy(out.data() + sizeof n, body.data(), body.size());
  return out;
}

TEST_F(XprocWindowTest, MalformedRequestsCloseTheConnectionAndThePeerGoesOn) {
  Peer peer("Quorvel TESH", "normal");
  HWND h = start(peer);
  ASSERT_TRUE(h);
  const std::vector<std::vector<uint8_t>> garbage = {
      {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3},                  // a length beyond any frame
      frame({9, 0, 1, 0}),                                // a version we do not speak
      frame({1, 0, 77, 0}),                               // an unknown kind
      frame({1, 0, 2, 0, 1}),                             // a window value cut short
      frame({1, 0, 1, 0, 0}),                             // a list request with bytes left over
      frame({1, 0, 3, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0}),  // a property name longer than its frame
      frame({1, 0, 4, 0, 1, 0, 0, 0, 0x0C, 0, 0, 0}),     // a send cut short after WM_SETTEXT
  };
  // Each case uses a fresh connection. Afterwards the window and its property still answer, so the
  // peer went on past every malformed frame.
  for (size_t i = 0; i < garbage.size(); ++i) EXPECT_TRUE(peer_closes_after(peer.pid(), garbage[i])) << i;
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(GetPropA(h, kMarker), reinterpret_cast<HANDLE>(1));
}

// True when the other side has closed the connection (within the report wait).
bool closed_by_peer(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, kReportWaitMs) <= 0) return false;
  char c;
  // Unlike peer_closes_after, only end of file counts here; received data or an error returns
  // false.
  return recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

// More idle connections than the peer keeps (256, room for many starts at once) do not block a
// hand-over: the one idle longest makes room for each newcomer.
constexpr int kConnectionsKept = 256;

TEST_F(XprocWindowTest, IdleConnectionsDoNotBlockTheHandOver) {
  Peer peer("Quorvel TESH", "normal");
  HWND h = start(peer);
  ASSERT_TRUE(h);
  std::vector<int> idle;
  // 272 idle connections, 16 beyond what the peer keeps, all of which must connect.
  for (int i = 0; i < kConnectionsKept + 16; ++i) {
    int fd = idle_connection(peer.pid());
    ASSERT_GE(fd, 0) << i;
    idle.push_back(fd);
  }
  const BYTE payload[] = {'p', 'a', 'g', 'e'};
  COPYDATASTRUCT cds{0, sizeof payload, const_cast<BYTE*>(payload)};
  DWORD_PTR result = 0;
  // The copy still arrives although every kept slot was taken by an idle connection.
  EXPECT_TRUE(SendMessageTimeoutA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 5000, &result));
  EXPECT_EQ(peer.next_line(), std::optional<std::string>("copydata 0 4 70616765 sender none"));
  // The first connection opened, idle longest, is the one the peer closed.
  EXPECT_TRUE(closed_by_peer(idle.front()));
  for (int fd : idle) close(fd);
}

// A connection that says nothing is closed once it has been idle for two seconds of the clock.
TEST_F(XprocWindowTest, IdleConnectionIsClosedAfterTwoSeconds) {
  // Once a local window exists, this process's own socket accepts the connection below.
  HWND local = make_local_window();
  ASSERT_TRUE(local);
  int fd = idle_connection(getpid());
  ASSERT_GE(fd, 0);
  ptest_pump_messages();
  // The test clock moves 1999 ms and pumping lets the idle check run. A zero-timeout poll
  // returning 0 shows the connection is neither closed nor readable yet.
  ptest_advance_clock(1999);
  ptest_pump_messages();
  pollfd p{fd, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0) << "closed too early";
  // One more millisecond reaches 2000 ms, at which the connection must be closed.
  ptest_advance_clock(1);
  ptest_pump_messages();
  EXPECT_TRUE(closed_by_peer(fd));
  close(fd);
  DestroyWindow(local);
}

TEST_F(XprocWindowTest, SocketFolderIsPrivateToTheUser) {
  Peer peer("Quorvel TESH", "normal");
  ASSERT_TRUE(start(peer));
  struct stat st {};
  ASSERT_EQ(lstat(socket_folder().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Masking with 07777 keeps the setuid, setgid and sticky bits, so the folder must be exactly
  // 0700 with none of them set.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, getuid());
  // lstat does not follow a symlink, so this checks the socket entry itself.
  ASSERT_EQ(lstat((socket_folder() + "/" + std::to_string(peer.pid())).c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

TEST_F(XprocWindowTest, SymlinkInPlaceOfTheFolderIsNotFollowed) {
  std::string elsewhere = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/elsewhere";
  std::filesystem::create_directory(elsewhere);
  // The folder path is a symlink to another directory before any window exists.
  std::filesystem::create_directory_symlink(elsewhere, socket_folder());
  HWND local = make_local_window();
  ASSERT_TRUE(local);
  // Creating a window puts no socket in the symlink's target, and enumeration finds no peer window
  // through it.
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  EXPECT_EQ(find_tagged_window(), HWND{});
  DestroyWindow(local);
}

}  // namespace
