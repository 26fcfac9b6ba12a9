#pragma once
// HTTP on 127.0.0.1 for the Win32 suites: a server whose every connection
// runs a test's script, a listener that never completes a connection, and a
// port that refuses.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace inkmoss::loopback {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

class Winsock {
public:
    Winsock() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~Winsock() { WSACleanup(); }
    Winsock(const Winsock&) = delete;
    Winsock& operator=(const Winsock&) = delete;
};

inline sockaddr_in loopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port));
    return address;
}

// A listening socket on 127.0.0.1 at a port the system picks.
inline SOCKET listenOnLoopback(int backlog) {
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const sockaddr_in address = loopbackAddress(0);
    bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    listen(listener, backlog);
    return listener;
}

inline int portOf(SOCKET s) {
    sockaddr_in address{};
    int size = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

inline bool readable(SOCKET s, Ms timeout) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval limit{0, static_cast<long>(timeout.count() * 1000)};
    return select(0, &set, nullptr, nullptr, &limit) == 1;
}

inline bool writable(SOCKET s, Ms timeout) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval limit{0, static_cast<long>(timeout.count() * 1000)};
    return select(0, nullptr, &set, nullptr, &limit) == 1;
}

// An HTTP server on 127.0.0.1 whose every connection runs the test's script:
// the request head is read and recorded, the script writes the reply, and the
// connection is closed. Destroying the server ends every script's pause.
class LoopbackServer {
public:
    class Exchange {
    public:
        Exchange(SOCKET socket, const std::atomic<bool>& stopping) : socket_(socket), stopping_(stopping) {}

        std::string head;

        bool send(std::string_view bytes) {
            return ::send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0) == static_cast<int>(bytes.size());
        }

        // False as soon as the server is stopping or the client has hung up.
        bool pause(Ms length) {
            const auto end = Clock::now() + length;
            while (!stopping_ && Clock::now() < end) {
                char byte;
                if (readable(socket_, 10ms) && recv(socket_, &byte, 1, 0) <= 0) {
                    return false;
                }
            }
            return !stopping_;
        }

        bool readHead() {
            char buffer[1024];
            while (!stopping_ && head.find("\r\n\r\n") == std::string::npos) {
                if (!readable(socket_, 10ms)) {
                    continue;
                }
                const int got = recv(socket_, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    return false;
                }
                head.append(buffer, got);
            }
            return !stopping_;
        }

    private:
        SOCKET socket_;
        const std::atomic<bool>& stopping_;
    };
    using Script = std::function<void(Exchange&)>;

    explicit LoopbackServer(Script script)
        : script_(std::move(script)), listener_(listenOnLoopback(SOMAXCONN)), acceptor_([this] { acceptLoop(); }) {}

    ~LoopbackServer() {
        stopping_ = true;
        acceptor_.join();
        for (auto& connection : connections_) {
            connection.join();
        }
        closesocket(listener_);
    }

    int port() const { return portOf(listener_); }

    std::vector<std::string> heads() const {
        const std::lock_guard lock(mutex_);
        return heads_;
    }

private:
    void acceptLoop() {
        while (!stopping_) {
            if (!readable(listener_, 10ms)) {
                continue;
            }
            const SOCKET client = accept(listener_, nullptr, nullptr);
            if (client != INVALID_SOCKET) {
                connections_.emplace_back([this, client] { serve(client); });
            }
        }
    }

    void serve(SOCKET client) {
        Exchange exchange(client, stopping_);
        if (exchange.readHead()) {
            {
                const std::lock_guard lock(mutex_);
                heads_.push_back(exchange.head);
            }
            script_(exchange);
        }
        closesocket(client);
    }

    Winsock winsock_;
    Script script_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> heads_;
    SOCKET listener_;
    std::vector<std::thread> connections_;  // touched by the acceptor only, until it is joined
    std::thread acceptor_;
};

// A listener whose queue of completed handshakes is full and never drained:
// the kernel drops further connection attempts, so a client's connect neither
// completes nor fails.
class FullListener {
public:
    FullListener() : listener_(listenOnLoopback(0)) {
        const sockaddr_in address = loopbackAddress(port());
        for (int i = 0; i < 8 && !full_; ++i) {
            const SOCKET filler = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            u_long nonBlocking = 1;
            ioctlsocket(filler, FIONBIO, &nonBlocking);
            connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            fillers_.push_back(filler);
            full_ = !writable(filler, 300ms);
        }
    }
    ~FullListener() {
        for (SOCKET filler : fillers_) {
            closesocket(filler);
        }
        closesocket(listener_);
    }

    int port() const { return portOf(listener_); }
    bool full() const { return full_; }

private:
    Winsock winsock_;
    SOCKET listener_;
    std::vector<SOCKET> fillers_;
    bool full_ = false;
};

// A port on 127.0.0.1 that nothing listens on.
inline int refusedPort() {
    const Winsock winsock;
    const SOCKET s = listenOnLoopback(1);
    const int port = portOf(s);
    closesocket(s);
    return port;
}

// The head every scripted reply of the suites starts with.
inline const std::string kOkHead = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";

}  // namespace inkmoss::loopback
