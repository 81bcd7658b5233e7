#include "platform/classes/linux/SocketClasses.h"

#include "base/Log.h"
#include "platform/files/RegularFile.h"
#include "platform/storage/Storage.h"
#include "platform/window/MessageLoop.h"

#include "platform/system/Signals.h"
#include "platform/window/Messages.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace kiv {
namespace {

// A flood of stray datagrams must not fill the log.
std::atomic<int> dropsLogged { 0 };
constexpr int MaxDropsLogged = 20;

// A refusal keeps the player from starting; it is said where the person who
// started it looks, not only in the log.
void Refuse(const char* format, const std::string& path, int error)
{
    LogMessage(format, path.c_str(), std::strerror(error));
    std::fprintf(stderr, "kiv: ");
    std::fprintf(stderr, format, path.c_str(), std::strerror(error));
    std::fputc('\n', stderr);
}

bool UsableFolder(const std::string& path, bool create, bool quiet = false)
{
    if (create && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        if (!quiet)
            Refuse("classes: cannot make the folder %s: %s", path, errno);
        return false;
    }
    struct stat info { };
    if (lstat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        if (!quiet)
            Refuse("classes: %s is not a folder of ours (%s); no class sockets", path, EPERM);
        return false;
    }
    if ((info.st_mode & 0077) != 0 && chmod(path.c_str(), 0700) != 0) {
        if (!quiet)
            Refuse("classes: cannot make %s private: %s", path, errno);
        return false;
    }
    return true;
}

// Makes the missing folders of an absolute path, each 0700.
bool MakeFolders(const std::string& path)
{
    struct stat info { };
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return false;
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string RecordFile()
{
    return GetConfigFolder() + "/runtime-folder";
}

std::string RecordedFolder()
{
    int fd = OpenRegularFile(RecordFile(), O_RDONLY);
    if (fd < 0)
        return {};
    char text[256];
    ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0)
        return {};
    std::string folder(text, size_t(got));
    while (!folder.empty() && folder.back() == '\n')
        folder.pop_back();
    return folder.rfind("/tmp/kiv-", 0) == 0 && folder.find("/..") == std::string::npos ? folder : std::string();
}

// Without XDG_RUNTIME_DIR, a fixed name in /tmp could be taken by any
// other user first; a name chosen by mkdtemp cannot, and is recorded in
// our own configuration folder so that kivctl and a second start find it.
std::string PrivateTemporaryFolder(bool create)
{
    std::string recorded = RecordedFolder();
    if (!recorded.empty() && UsableFolder(recorded, false, true))
        return recorded;
    if (!create)
        return {};
    std::string pattern = "/tmp/kiv-" + std::to_string(getuid()) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        Refuse("classes: cannot make a private folder %s: %s", pattern, errno);
        return {};
    }
    const std::string config = GetConfigFolder();
    MakeFolders(config);
    const std::string temporary = RecordFile() + ".tmp";
    int fd = OpenRegularFile(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string line = pattern + "\n";
    bool written = fd >= 0 && write(fd, line.data(), line.size()) == ssize_t(line.size());
    if (fd >= 0)
        close(fd);
    if (!written || rename(temporary.c_str(), RecordFile().c_str()) != 0)
        Refuse("classes: cannot record the folder in %s: %s; other programs will not find the player", RecordFile(),
            errno);
    return pattern;
}

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether something is bound and listening at the path right now.
bool Answers(const std::string& path)
{
    sockaddr_un address;
    if (!MakeAddress(path, address))
        return false;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool live = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return live;
}

class SocketListener final : public ClassListener {
public:
    SocketListener(int fd, std::string path, uint32_t window)
        : fd(fd)
        , path(std::move(path))
        , window(window)
    {
        struct stat info { };
        if (stat(this->path.c_str(), &info) == 0)
            inode = info.st_ino;
        // Read on a thread of its own, not by the loop: a request to quit
        // must be seen even while the main thread is stuck, so that the
        // shut-down count-down can end the process.
        stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        reader = std::thread([this] { Read(); });
    }

    ~SocketListener() override
    {
        uint64_t one = 1;
        (void)!write(stopFd, &one, sizeof one);
        reader.join();
        close(stopFd);
        // Remove the file only while it is still ours: a newer instance may
        // have replaced a socket it found stale.
        struct stat info { };
        if (stat(path.c_str(), &info) == 0 && info.st_ino == inode)
            unlink(path.c_str());
        close(fd);
    }

private:
    void Read()
    {
        while (true) {
            pollfd fds[2] = { { fd, POLLIN, 0 }, { stopFd, POLLIN, 0 } };
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents)
                return;
            if (fds[0].revents)
                Pump();
        }
    }

    void Pump()
    {
        // Bounded, so a flood cannot starve the loop; the rest waits.
        for (int i = 0; i < 256; ++i) {
            uint8_t data[64];
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
            iovec vector { data, sizeof data };
            msghdr header {};
            header.msg_iov = &vector;
            header.msg_iovlen = 1;
            header.msg_control = control;
            header.msg_controllen = sizeof control;
            ssize_t got = recvmsg(fd, &header, MSG_DONTWAIT | MSG_TRUNC | MSG_CMSG_CLOEXEC);
            if (got < 0)
                return;
            bool hasCredentials = false;
            ucred credentials {};
            for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS
                    && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
                    std::memcpy(&credentials, CMSG_DATA(c), sizeof credentials);
                    hasCredentials = true;
                } else if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
                    // Nobody should pass us descriptors; do not leak them.
                    size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                    for (size_t k = 0; k < count; ++k) {
                        int passed;
                        std::memcpy(&passed, CMSG_DATA(c) + k * sizeof(int), sizeof passed);
                        close(passed);
                    }
                }
            }
            Message message;
            DatagramVerdict verdict
                = CheckClassDatagram(data, size_t(got), hasCredentials, credentials.uid, uint32_t(getuid()), message);
            if (verdict != DatagramVerdict::Accepted) {
                if (dropsLogged++ < MaxDropsLogged)
                    LogMessage("classes: dropped a datagram on %s: %s", path.c_str(), DatagramVerdictText(verdict));
                continue;
            }
            if (message.message == WM_CLOSE)
                StartShutDownCountdown("a WM_CLOSE from another program");
            PostMessage(window, message.message, message.wParam, message.lParam);
        }
    }

    int fd;
    std::string path;
    uint32_t window;
    ino_t inode = 0;
    int stopFd = -1;
    std::thread reader;
};

} // namespace

std::string ClassSocketFolder(bool create)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base;
    if (runtime && runtime[0] == '/') {
        base = runtime;
        // Named by the session but not made yet: made as the session would.
        if (create && !MakeFolders(base)) {
            Refuse("classes: cannot make XDG_RUNTIME_DIR %s: %s", base, errno);
            return {};
        }
        struct stat info { };
        if (stat(runtime, &info) != 0 || !S_ISDIR(info.st_mode))
            base.clear();
    }
    if (base.empty()) {
        // The per-user folder that logind makes, when there is one of ours.
        const std::string own = "/run/user/" + std::to_string(getuid());
        struct stat info { };
        if (lstat(own.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()
            && (info.st_mode & 0077) == 0)
            base = own;
    }
    if (base.empty())
        return PrivateTemporaryFolder(create);
    std::string folder = base + "/kiv";
    return UsableFolder(folder, create) ? folder : std::string();
}

std::string ClassSocketPath(const std::string& className, bool createFolder)
{
    if (className.empty() || className[0] == '.' || className.find('/') != std::string::npos
        || className.find('\0') != std::string::npos)
        return {};
    std::string folder = ClassSocketFolder(createFolder);
    if (folder.empty())
        return {};
    std::string path = folder + "/" + className;
    sockaddr_un address;
    return MakeAddress(path, address) ? path : std::string();
}

bool SocketClasses::FindWindow(const std::string& className)
{
    std::string path = ClassSocketPath(className, false);
    return !path.empty() && Answers(path);
}

bool SocketClasses::PostToClass(const std::string& className, uint32_t message, WParam wParam, LParam lParam)
{
    sockaddr_un address;
    if (!MakeAddress(ClassSocketPath(className, false), address))
        return false;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    uint8_t data[ClassDatagramSize];
    EncodeClassDatagram(message, wParam, lParam, data);
    // Never block on a listener that does not read: a full queue is a
    // failed post, as a hung window would be.
    ssize_t sent = sendto(
        fd, data, sizeof data, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
    return sent == ssize_t(sizeof data);
}

std::unique_ptr<ClassListener> SocketClasses::Listen(const std::string& className, uint32_t window)
{
    std::string path = ClassSocketPath(className, true);
    sockaddr_un address;
    if (!MakeAddress(path, address)) {
        LogMessage("classes: no endpoint for %s", className.c_str());
        return nullptr;
    }
    if (Answers(path)) {
        LogMessage("classes: %s already has a window", className.c_str());
        return nullptr;
    }
    unlink(path.c_str()); // stale: nobody answers on it
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return nullptr;
    int on = 1;
    // The folder (0700) already keeps other users out; the mode of the
    // socket itself is tightened after binding instead of through umask,
    // which is the whole process's.
    // Credentials are asked for before binding, so no datagram arrives without.
    bool bound = setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) == 0
        && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (bound)
        chmod(path.c_str(), 0600);
    if (!bound) {
        LogMessage("classes: cannot listen on %s: %s", path.c_str(), std::strerror(errno));
        close(fd);
        return nullptr;
    }
    return std::make_unique<SocketListener>(fd, path, window);
}

} // namespace kiv
