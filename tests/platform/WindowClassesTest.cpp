/*
 * Checks how a window is reached by its class name, first over Unix datagram sockets and then in a
 * simulation. Whatever is posted to a listened-for name comes out as a message on the loop given
 * to SetMessageLoop, so that loop is installed before anything listens and taken away before it is
 * destroyed. The socket tests work in a temporary XDG_RUNTIME_DIR, apart from the last one, which
 * removes the variable to reach the fallback under /tmp. Steps that need another user's identity
 * run only as root.
 */
#include "ScopedEnv.h"
#include "platform/classes/linux/SocketClasses.h"
#include "platform/classes/sim/SimClasses.h"
#include "platform/system/Signals.h"
#include "platform/window/linux/LinuxMessageLoop.h"
#include "platform/window/sim/SimMessageLoop.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace kiv {
namespace {

TEST(ClassDatagramTest, ChecksSenderSizeAndMagic)
{
    uint8_t good[ClassDatagramSize];
    // The first value needs more than 32 bits and the second is negative, so a narrowed field or a
    // lost sign would show up after decoding.
    EncodeClassDatagram(WM_COMMAND, 0x1234567890ull, -5, good);
    uint8_t badMagic[ClassDatagramSize];
    std::memcpy(badMagic, good, sizeof good);
    badMagic[0] ^= 1;

    // Each refused row differs from the accepted first row in one respect only, so the verdict
    // shows which check turned it down.
    struct Case {
        const uint8_t* data;
        size_t size;
        bool credentials;
        uint32_t sender;
        DatagramVerdict verdict;
    } cases[] = {
        { good, sizeof good, true, 1000, DatagramVerdict::Accepted },
        { good, sizeof good, true, 1001, DatagramVerdict::ForeignUser },
        { good, sizeof good, true, 0, DatagramVerdict::ForeignUser }, // even root is not us
        { good, sizeof good, false, 1000, DatagramVerdict::NoCredentials },
        { good, sizeof good - 1, true, 1000, DatagramVerdict::BadSize },
        { badMagic, sizeof badMagic, true, 1000, DatagramVerdict::BadMagic },
    };
    for (const Case& c : cases) {
        Message message;
        // Our own uid is passed in as 1000, so the result does not depend on who runs the test.
        EXPECT_EQ(CheckClassDatagram(c.data, c.size, c.credentials, c.sender, 1000, message), c.verdict);
        if (c.verdict == DatagramVerdict::Accepted) {
            EXPECT_EQ(message.message, uint32_t(WM_COMMAND));
            EXPECT_EQ(message.wParam, WParam(0x1234567890ull));
            EXPECT_EQ(message.lParam, LParam(-5));
        }
    }
}

class SocketClassesTest : public ::testing::Test {
protected:
    SocketClassesTest()
        : env("XDG_RUNTIME_DIR", runtime.path)
    {
        SetMessageLoop(&loop);
    }
    // Runs before the members are destroyed, so the global pointer never outlives loop.
    ~SocketClassesTest() override { SetMessageLoop(nullptr); }

    std::string SocketPath() { return runtime.path + "/kiv/KIV"; }

    // Sends raw bytes, with explicit credentials when uid is given (only
    // root may claim another uid).
    bool SendRaw(const void* data, size_t size, std::optional<uid_t> uid = std::nullopt)
    {
        // Bypasses PostToClass, so that malformed or forged datagrams can reach the listener.
        int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, SocketPath().c_str());
        iovec vector { const_cast<void*>(data), size };
        msghdr header {};
        header.msg_name = &address;
        header.msg_namelen = sizeof address;
        header.msg_iov = &vector;
        header.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))] {};
        // With no uid nothing is attached, and the kernel itself supplies the real sender to a
        // receiver that asks for credentials.
        if (uid) {
            header.msg_control = control;
            header.msg_controllen = sizeof control;
            cmsghdr* c = CMSG_FIRSTHDR(&header);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_CREDENTIALS;
            // CMSG_LEN leaves out the trailing padding that CMSG_SPACE reserved in the buffer.
            c->cmsg_len = CMSG_LEN(sizeof(ucred));
            // Only the uid is forged. The kernel checks the claim, and sendmsg fails for a process
            // that may not make it.
            ucred credentials { getpid(), *uid, getgid() };
            std::memcpy(CMSG_DATA(c), &credentials, sizeof credentials);
        }
        bool sent = sendmsg(fd, &header, 0) == ssize_t(size);
        close(fd);
        return sent;
    }

    // Declaration order matters: env is built from runtime.path, so the folder has to come first.
    test::TempFolder runtime;
    test::ScopedEnv env;
    LinuxMessageLoop loop;
    SocketClasses classes;
};

TEST_F(SocketClassesTest, ListenFindPostAndReceive)
{
    EXPECT_FALSE(classes.FindWindow("KIV"));
    EXPECT_FALSE(classes.PostToClass("KIV", WM_CLOSE, 0, 0));
    auto listener = classes.Listen("KIV", MainWindowId);
    ASSERT_TRUE(listener);

    struct stat info { };
    ASSERT_EQ(stat((runtime.path + "/kiv").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(SocketPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(classes.FindWindow("KIV"));
    EXPECT_FALSE(classes.FindWindow("Keyhold"));
    EXPECT_FALSE(classes.Listen("KIV", MainWindowId)) << "a live listener keeps its class";

    ASSERT_TRUE(classes.PostToClass("KIV", WM_COMMAND, 301, -7));
    Message message;
    ASSERT_TRUE(loop.GetMessage(message));
    // PostToClass takes no window, so this id can only come from the one given to Listen.
    EXPECT_EQ(message.window, uint32_t(MainWindowId));
    EXPECT_EQ(message.message, uint32_t(WM_COMMAND));
    EXPECT_EQ(message.wParam, 301u);
    EXPECT_EQ(message.lParam, -7);

    listener.reset();
    EXPECT_FALSE(classes.FindWindow("KIV"));
    EXPECT_NE(access(SocketPath().c_str(), F_OK), 0) << "the socket file goes with its listener";
}

// Another program asks a player whose main thread is stuck to quit: the
// request is read off the main thread, and the count-down ends the process.
TEST_F(SocketClassesTest, AWmCloseToAStuckPlayerStillEndsIt)
{
    // The child writes a byte once it is listening; without that, the post could come before its
    // socket exists.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        // The callback does nothing, so it cannot be what ends the child.
        WatchTerminationSignals([] {});
        auto listener = classes.Listen("KIV", MainWindowId);
        (void)!write(ready[1], "r", 1);
        // pause returns after a handled signal, hence the loop around it.
        while (true)
            pause(); // never back to the loop
    }
    char r;
    ASSERT_EQ(read(ready[0], &r, 1), 1);
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(classes.PostToClass("KIV", WM_CLOSE, 0, 0));
    int status = 0;
    waitpid(child, &status, 0);
    const auto took = std::chrono::steady_clock::now() - asked;
    // A normal exit is required; death by a signal would fail here.
    EXPECT_TRUE(WIFEXITED(status)) << status;
    // The lower bound shows that the full grace period was given, the upper one allows two seconds
    // of delay.
    EXPECT_GE(took, std::chrono::seconds(ShutDownGraceSeconds));
    EXPECT_LT(took, std::chrono::seconds(ShutDownGraceSeconds + 2));
    close(ready[0]);
    close(ready[1]);
}

TEST_F(SocketClassesTest, StaleSocketCountsAsNoWindow)
{
    // Passing true also makes the folder, without which the bind below would fail.
    ASSERT_FALSE(ClassSocketPath("KIV", true).empty());
    // A socket file left behind by a crashed player: bound, then closed.
    int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, SocketPath().c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Closing a bound Unix socket leaves its file behind, which is the state wanted here.
    close(fd);
    ASSERT_EQ(access(SocketPath().c_str(), F_OK), 0);

    EXPECT_FALSE(classes.FindWindow("KIV"));
    // A plain bind to an existing path fails, so Listen has to get past the dead file.
    auto listener = classes.Listen("KIV", MainWindowId);
    ASSERT_TRUE(listener);
    EXPECT_TRUE(classes.FindWindow("KIV"));
}

TEST_F(SocketClassesTest, StrayDatagramsAreDropped)
{
    auto listener = classes.Listen("KIV", MainWindowId);
    ASSERT_TRUE(listener);
    const char junk[] = "not a message";
    ASSERT_TRUE(SendRaw(junk, sizeof junk));
    uint8_t good[ClassDatagramSize];
    EncodeClassDatagram(WM_USER, 1, 2, good);
    if (getuid() == 0) { // only root can claim to be someone else
        ASSERT_TRUE(SendRaw(good, sizeof good, uid_t(4321)));
    }
    // Sent last with its own wParam: datagrams arrive in order, so if an earlier one had been let
    // through, it would be read first and 3 would not match.
    EncodeClassDatagram(WM_USER, 3, 4, good);
    ASSERT_TRUE(SendRaw(good, sizeof good));

    Message message;
    ASSERT_TRUE(loop.GetMessage(message));
    EXPECT_EQ(message.wParam, 3u) << "only our own, well-formed datagram gets through";
    EXPECT_FALSE(loop.PeekMessage(message));
}

TEST(ClassSocketPathTest, RefusesNamesThatAreNotPlainNames)
{
    test::TempFolder runtime;
    test::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path);
    EXPECT_EQ(ClassSocketPath("KIV", true), runtime.path + "/kiv/KIV");
    for (const char* name : { "", "../KIV", "a/b", ".hidden" })
        EXPECT_EQ(ClassSocketPath(name, true), "") << name;
    // A plain name this time, but longer than the 108 bytes Linux allows for a socket path.
    EXPECT_EQ(ClassSocketPath(std::string(200, 'K'), true), "");
}

TEST(ClassSocketPathTest, RefusesAFolderThatIsNotOurs)
{
    test::TempFolder runtime;
    test::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path);
    // A symbolic link planted where our folder goes is not used.
    ASSERT_EQ(symlink("/tmp", (runtime.path + "/kiv").c_str()), 0);
    // The link leads to a real folder, so merely following it would find nothing amiss.
    EXPECT_EQ(ClassSocketFolder(true), "");
}

TEST(SimClassesTest, PostsIntoTheLoopAndCountsForeignPosts)
{
    SimClock clock;
    SimMessageLoop loop(clock);
    SetMessageLoop(&loop);
    SimClasses classes;
    {
        auto listener = classes.Listen("KIV", MainWindowId);
        ASSERT_TRUE(listener);
        EXPECT_FALSE(classes.Listen("KIV", MainWindowId));
        EXPECT_TRUE(classes.PostToClass("KIV", WM_CLOSE, 0, 0));
        Message message;
        ASSERT_TRUE(loop.PeekMessage(message));
        EXPECT_EQ(message.message, uint32_t(WM_CLOSE));
    }
    // The listener went with the block above, and its class with it.
    EXPECT_FALSE(classes.FindWindow("KIV"));
    // Posts to a foreign window are recorded in foreignPosts, where their content can be checked.
    classes.AddForeignWindow("Keyhold");
    EXPECT_TRUE(classes.PostToClass("Keyhold", 0x8032, 1, 0));
    ASSERT_EQ(classes.foreignPosts.size(), 1u);
    EXPECT_EQ(classes.foreignPosts[0].message, 0x8032u);
    SetMessageLoop(nullptr);
}

TEST(ClassSocketPathTest, AMissingRuntimeFolderIsMadePrivate)
{
    test::TempFolder runtime;
    // Two levels are missing here, session and 1000, and both have to be made.
    const std::string named = runtime.path + "/session/1000";
    test::ScopedEnv env("XDG_RUNTIME_DIR", named);
    EXPECT_EQ(ClassSocketFolder(true), named + "/kiv");
    struct stat info { };
    ASSERT_EQ(stat((named + "/kiv").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Without XDG_RUNTIME_DIR, another local user who made /tmp/kiv-<uid>
// first must not keep the player from starting.
TEST(ClassSocketPathTest, AFixedNameTakenByAnotherUserDoesNotStopUs)
{
    if (getuid() != 0)
        GTEST_SKIP() << "making a folder as another user needs root";
    test::TempFolder config;
    test::ScopedEnv configHome("XDG_CONFIG_HOME", config.path);
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", "");
    // An empty variable still exists; this makes it truly absent.
    unsetenv("XDG_RUNTIME_DIR");
    const std::string taken = "/tmp/kiv-" + std::to_string(getuid());
    // False when the folder was already there; it is then neither given away nor removed.
    const bool madeHere = mkdir(taken.c_str(), 0777) == 0;
    struct stat before { };
    ASSERT_EQ(lstat(taken.c_str(), &before), 0);
    if (madeHere) {
        ASSERT_EQ(chown(taken.c_str(), 65534, 65534), 0);
    }

    const std::string folder = ClassSocketFolder(true);
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder, taken);
    struct stat info { };
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, getuid());
    // No permission bit may be set for group or others.
    EXPECT_EQ(info.st_mode & 0077, 0u);
    // kivctl and a second start find the same folder.
    EXPECT_EQ(ClassSocketFolder(false), folder);

    // Only a folder under /tmp is removed, and rmdir takes it only if empty.
    if (folder.rfind("/tmp/", 0) == 0)
        rmdir(folder.c_str());
    if (madeHere)
        rmdir(taken.c_str());
}

} // namespace
} // namespace kiv
