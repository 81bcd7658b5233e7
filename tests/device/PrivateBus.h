/*
 * Starts a message bus daemon as a child process, learns its address through a pipe and connects
 * to it with GLib. The constructor also puts the address in the environment, so that processes
 * started later, and code in this process that connects later, find this bus as the system bus.
 * Callers check Ready() first, then start mock servers and talk to them through Call or
 * CallAndDrop. The object keeps the process ids of its children and ends them in its destructor.
 */
#pragma once

#include <gio/gio.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kiv::test {

// A private D-Bus daemon that stands in for the system bus, with
// python-dbusmock servers on it. Everything it starts is killed when it
// goes away.
class PrivateBus {
public:
    // A constructor cannot return an error, so each early return leaves connection null and
    // Ready() false.
    PrivateBus()
    {
        if (access("/usr/bin/dbus-daemon", X_OK) != 0 || access("/usr/bin/python3", X_OK) != 0)
            return;
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_t pid = fork();
        if (pid == 0) {
            // --print-address=1 writes to descriptor 1, which now leads into the pipe.
            dup2(out[1], 1);
            close(out[0]);
            execl("/usr/bin/dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr);
            // Reached only if execl fails. _exit skips the exit handlers and buffered output that
            // the child copied from the test process.
            _exit(127);
        }
        // With the parent's write end closed, fgets sees end of file if the daemon dies before
        // printing; otherwise it would wait for ever.
        close(out[1]);
        children.push_back(pid);
        char line[512] = {};
        FILE* stream = fdopen(out[0], "r");
        if (stream && fgets(line, sizeof line, stream)) {
            address = line;
            while (!address.empty() && (address.back() == '\n' || address.back() == '\r'))
                address.pop_back();
        }
        if (stream)
            fclose(stream);
        if (address.empty())
            return;
        // Must come before any mock starts: the children inherit the environment, and --system
        // makes them connect to this address.
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
        // The message-bus flag makes GLib say Hello to the daemon and get a unique name, without
        // which the daemon would not route calls.
        connection = g_dbus_connection_new_for_address_sync(address.c_str(),
            GDBusConnectionFlags(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
    }

    ~PrivateBus()
    {
        if (connection)
            g_object_unref(connection);
        // Newest first, so the mock servers go before the daemon they are connected to. waitpid
        // collects each child and leaves no zombie.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            kill(*it, SIGTERM);
            waitpid(*it, nullptr, 0);
        }
    }

    bool Ready() const { return connection != nullptr; }
    // Whether python-dbusmock can be run.
    static bool HaveDbusmock() { return system("/usr/bin/python3 -c 'import dbusmock' >/dev/null 2>&1") == 0; }

    // Starts a dbusmock template and waits until its name is on the bus.
    bool StartTemplate(const char* templateName, const char* busName)
    {
        pid_t pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl("/usr/bin/python3", "python3", "-m", "dbusmock", "--system", "--template", templateName, nullptr);
            _exit(127);
        }
        children.push_back(pid);
        // Python needs a moment to start, so the name is polled up to 200 times at 25 ms, about 5
        // seconds plus the calls. On failure the child stays in the list and is still ended by the
        // destructor.
        for (int i = 0; i < 200; ++i) {
            if (HasOwner(busName))
                return true;
            usleep(25000);
        }
        return false;
    }

    // Starts a bare dbusmock object (name, path, interface) to fill with
    // AddProperty and AddMethod, and waits until its name is on the bus.
    bool StartMock(const char* busName, const char* path, const char* interface)
    {
        pid_t pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            // Unlike a template, the bare form takes name, path and interface as plain arguments,
            // in this order.
            execl("/usr/bin/python3", "python3", "-m", "dbusmock", "--system", busName, path, interface, nullptr);
            _exit(127);
        }
        children.push_back(pid);
        for (int i = 0; i < 200; ++i) {
            if (HasOwner(busName))
                return true;
            usleep(25000);
        }
        return false;
    }

    const std::string& Address() const { return address; }

    bool HasOwner(const char* name)
    {
        // The bus daemon itself answers this, so it works before the mock exists. It needs a live
        // connection, so Ready() must hold.
        GVariant* reply = Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", name));
        if (!reply)
            return false;
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
        return owned;
    }

    // A method call; the caller unrefs the reply (nullptr on error).
    GVariant* Call(
        const char* service, const char* path, const char* interface, const char* method, GVariant* parameters)
    {
        GError* error = nullptr;
        // The call takes over a floating parameters variant, so callers pass g_variant_new(...)
        // directly and do not unref it. The null reply type accepts a reply of whatever type, and
        // 5000 is the time limit in milliseconds.
        GVariant* reply = g_dbus_connection_call_sync(connection, service, path, interface, method, parameters, nullptr,
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        if (error) {
            fprintf(stderr, "PrivateBus: %s.%s: %s\n", interface, method, error->message);
            g_error_free(error);
        }
        return reply;
    }

    void CallAndDrop(
        const char* service, const char* path, const char* interface, const char* method, GVariant* parameters)
    {
        if (GVariant* reply = Call(service, path, interface, method, parameters))
            g_variant_unref(reply);
    }

private:
    std::string address;
    GDBusConnection* connection = nullptr;
    std::vector<pid_t> children;
};

} // namespace kiv::test
