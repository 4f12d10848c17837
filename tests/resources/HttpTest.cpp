// Opening http: URIs on servers that behave, are slow, break off or mean harm.
#include <RynCommon/RyUriStream.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/resources/Fetching.h"
#include "tests/resources/RawServer.h"
#include "tests/streams/DeflateData.h"

namespace RynCommon {
namespace {

class HttpTest : public testing::Test {
    ScopedVariable noProxy_{"http_proxy"};
    ScopedVariable noProxyForAll_{"all_proxy"};
};

const std::string LARGE = makeRandom(1'000'000);
const std::string OK = "HTTP/1.1 200 OK\r\n";
const std::string CHUNKED = OK + "Transfer-Encoding: chunked\r\n\r\n";
const std::string RESET = "(reset)";

std::string makeChunks(const std::string& body) {
    std::string chunks;
    for (std::size_t at = 0, size = 1; at < body.size(); at += size, size = 1 + at % 9000) {
        const std::string chunk = body.substr(at, size);
        char head[16];
        std::snprintf(head, sizeof head, "%zX\r\n", chunk.size());
        chunks += head + chunk + "\r\n";
    }
    return chunks + "0\r\n\r\n";
}

TEST_F(HttpTest, AnswersWholeAndBroken) {
    const std::tuple<const char*, std::string, Fetched> rows[] = {
        {"known length", OK + "Content-Length: 1000000\r\n\r\n" + LARGE, {LARGE}},
        {"chunks", CHUNKED + makeChunks(LARGE), {LARGE}},
        {"body until close", "HTTP/1.0 200 OK\r\n\r\nabc", {"abc"}},
        {"no content", "HTTP/1.1 204 None\r\n\r\n", {""}},
        {"class 2xx", "HTTP/1.1 299 Odd\r\nContent-Length: 3\r\n\r\nabc", {"abc"}},
        {"interim answers",
         "HTTP/1.1 102 Wait\r\nContent-Type: a/b\r\n\r\nHTTP/1.1 103 Wait\r\n\r\n" + OK + "\r\nabc",
         {"abc"}},
        {"short body", OK + "Content-Length: 100\r\n\r\n0123456789", {"0123456789"}},
        {"no last chunk", CHUNKED + "3\r\nabc\r\n", {"abc"}},
        {"endless chunk", CHUNKED + "FFFFFFFFFFFFFFFF\r\nabc", {""}},
        {"redirect to nowhere",
         "HTTP/1.1 302 Found\r\nContent-Length: 3\r\n\r\nabc",
         {.error = "HTTP status is 302"}},
        {"silence", "", {.error = "Cannot get HTTP status: 0034"}},
        {"reset", RESET, {.error = "Cannot get HTTP status: 0038"}},
        {"no status line", "<html>old times</html>", {.error = "Cannot get HTTP status: 0001"}},
        {"head breaks off", OK + "Content-Type: text/x", {.error = "Cannot open URL: 0012"}},
    };
    for (const auto& [what, answer, expected] : rows) {
        RawServer server([&bytes = answer](Connection& connection) {
            connection.readRequest();
            if (bytes == RESET)
                connection.reset();
            else
                connection.send(bytes);
        });
        EXPECT_EQ(fetch(server.url()), expected) << what;
    }
}

/// "/3" leads to "/2" and so on to "/0", "/to/X" leads to X; "/0" and what begins with "/echo" give
/// the head of the request. There is nothing else.
void answer(Connection& connection) {
    const std::string head = connection.readRequest();
    const std::string path = head.substr(4, head.find(" HTTP/") - 4);
    const bool isHop = path.size() > 1 && path[1] >= '0' && path[1] <= '9';
    std::string target;
    if (path.starts_with("/to/")) target = path.substr(4);
    if (isHop && path != "/0") target = "/" + std::to_string(std::stoi(path.substr(1)) - 1);
    if (!target.empty()) {
        connection.send("HTTP/1.0 302 Found\r\nLocation: " + target + "\r\n\r\nmoved");
    } else if (path.starts_with("/echo") || path == "/0") {
        connection.send("HTTP/1.0 200 OK\r\n\r\n" + head);
    } else {
        connection.send("HTTP/1.0 404 Missing\r\n\r\n" + LARGE);
    }
}

TEST_F(HttpTest, SaysWhyNothingOpens) {
    const ScratchFolder folder;
    const RawServer server(answer);
    const std::tuple<std::string, const char*, int> rows[] = {
        {server.url("/missing"), "HTTP status is 404", 404},
        {server.url("/17"), "Cannot open URL: 002F", 0},
        {server.url("/to/" + folder.write("a", "secret")), "Cannot open URL: 0001", 0},
        {server.url("/to/ftp://127.0.0.1/"), "Cannot open URL: 0001", 0},
        {"http://127.0.0.1:1/a", "Cannot open URL: 0007", 0},
        {"http://[::bad/", "Cannot open URL: 0003", 0},
        {"http://127.0.0.1:99999/", "Cannot open URL: 0003", 0},
        {"http:80/a", "Cannot open URL: 0003", 0},
        {"ftp://127.0.0.1/", "Cannot open URL: 0001", 0},
        {folder.write("b", "local"), "Cannot open URL: 0001", 0},
    };
    for (const auto& [uri, error, status] : rows) {
        RyUriStream stream{RyUri(u(uri))};
        EXPECT_FALSE(stream.is_open()) << uri;
        EXPECT_EQ(stream.rdbuf()->in_avail(), -1) << uri;
        EXPECT_EQ(stream.rdbuf()->sgetc(), EOF) << uri;
        EXPECT_EQ(s(stream.getErrorText()), error) << uri;
        EXPECT_EQ(stream.getStatusCode(), status) << uri;
        if (uri.starts_with("http:")) {
            EXPECT_EQ(fetch(uri).error, error) << uri;
        }
    }
    EXPECT_TRUE(fetch(server.url("/16")).content.starts_with("GET /0 "));
}

TEST_F(HttpTest, SendsTheRequestThatItShould) {
    const RawServer server(answer);
    const std::pair<const char*, const char*> rows[] = {
        {"/echo/a b", "/echo/a%20b"},
        {"/echo/\xC3\xA9\xF0\x9F\x98\x80", "/echo/%C3%A9%F0%9F%98%80"},
        {"/echo/50%/5%2", "/echo/50%25/5%252"},
        {"/echo?q=a|b{c}\"<d>^`#part", "/echo?q=a%7Cb%7Bc%7D%22%3Cd%3E%5E%60"},
    };
    for (const auto& [path, sent] : rows) {
        const std::string head = fetch(server.url(path)).content;
        EXPECT_EQ(head.substr(0, head.find('\r')), std::string("GET ") + sent + " HTTP/1.1");
        for (const char* const line : {"\nAccept: */*\r", "\nCache-Control: no-cache\r",
                                       "\nPragma: no-cache\r", "\nUser-Agent: RynCommon/"}) {
            EXPECT_NE(head.find(line), std::string::npos) << line << head;
        }
        EXPECT_EQ(head.find("Accept-Encoding"), std::string::npos) << head;
        EXPECT_EQ(head.find("Authorization"), std::string::npos) << head;
    }
}

TEST_F(HttpTest, CredentialsStayWithTheirHost) {
    const RawServer server(answer);
    const RawServer elsewhere(answer);
    const std::string port = std::to_string(server.port());
    const std::pair<std::string, bool> rows[] = {
        {server.url("/echo"), true},
        {"http://localhost:" + port + "/echo", false},
        {elsewhere.url("/echo"), false},
    };
    for (const auto& [target, told] : rows) {
        const std::string head =
            fetch("http://user:secret@127.0.0.1:" + port + "/to/" + target).content;
        EXPECT_TRUE(head.starts_with("GET /echo ")) << target;
        EXPECT_EQ(head.find("Authorization: Basic") != std::string::npos, told) << target;
    }
}

TEST_F(HttpTest, TheProxyComesFromTheEnvironment) {
    const RawServer proxy([](Connection& connection) {
        connection.send("HTTP/1.0 200 OK\r\n\r\n" + connection.readRequest());
    });
    const ScopedVariable variable("http_proxy", proxy.url(""));
    const ScopedVariable exceptions("no_proxy");
    const std::string head = fetch("http://b\u00FCcher.invalid/a\u00E9").content;
    EXPECT_TRUE(head.starts_with("GET http://xn--bcher-kva.invalid/a%C3%A9 HTTP/1.1\r\n")) << head;
}

TEST_F(HttpTest, ThreadsFetchSideBySide) {
    const RawServer server([](Connection& connection) {
        connection.readRequest();
        connection.send(CHUNKED + makeChunks(LARGE));
    });
    std::vector<std::thread> threads;
    std::atomic<int> same = 0;
    for (int thread = 0; thread < 3; ++thread) {
        threads.emplace_back([&] {
            for (int i = 0; i < 3; ++i) same += fetch(server.url()).content == LARGE ? 1 : 0;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(same, 9);
}

TEST_F(HttpTest, TheTypeIsThatOfTheFinalAnswer) {
    const std::pair<const char*, const char*> rows[] = {
        {"", ""},
        {"content-type: text/xml ; charset=utf-8\r\n", "text/xml"},
        {"Content-Type: ;charset=utf-8\r\n", ""},
        {"Content-Type: \xE9/b\r\n", "\xC3\xA9/b"},
    };
    for (const auto& [header, contentType] : rows) {
        const std::string last = OK + header + "\r\nx";
        RawServer server([&last](Connection& connection) {
            const bool isFirst = connection.readRequest().starts_with("GET / ");
            connection.send(isFirst ? "HTTP/1.0 301 Moved\r\nLocation: /next\r\n"
                                      "Content-Type: text/html\r\n\r\n"
                                    : last);
        });
        EXPECT_EQ(fetch(server.url()), (Fetched{"x", "", contentType})) << header;
    }
}

TEST_F(HttpTest, FloodsAreCutOff) {
    const std::string line = "X-Filler: " + std::string(1000, 'x') + "\r\n";
    const std::string redirect =
        "HTTP/1.1 302 Found\r\nLocation: /\r\nContent-Length: 99999999999\r\n\r\n";
    struct Flood {
        std::string start, again;
    };
    const std::tuple<const char*, Flood, const char*> rows[] = {
        {"headers", {OK, line}, "Cannot open URL: 0017"},
        {"interim answers", {"", "HTTP/1.1 100 Continue\r\n\r\n"}, "Cannot open URL: 0017"},
        {"body of a redirect", {redirect, line}, "Cannot open URL: 002A"},
        {"body of an error", {"HTTP/1.1 500 Oops\r\n\r\n", line}, "HTTP status is 500"},
    };
    for (const auto& [what, flood, error] : rows) {
        RawServer server([&sent = flood](Connection& connection) {
            connection.readRequest();
            for (bool going = connection.send(sent.start); going;)
                going = connection.send(sent.again);
        });
        EXPECT_EQ(fetch(server.url()).error, error) << what;
    }
}

TEST_F(HttpTest, AnEndlessBodyWaitsForItsReaderAndEndsWithIt) {
    std::atomic<std::size_t> sent = 0;
    RawServer server([&](Connection& connection) {
        connection.readRequest();
        connection.send(OK + "\r\n");
        while (connection.send(LARGE)) sent += LARGE.size();
    });
    {
        RyUriStream stream{RyUri(u(server.url()))};
        ASSERT_TRUE(stream.is_open());
        std::string start(1'000'000, '\0');
        ASSERT_TRUE(stream.read(start.data(), 1'000'000));
        // Looking at what is there lets the transfer go on; it must stop at the buffer's end.
        for (int i = 0; i < 2000; ++i) {
            EXPECT_LE(stream.rdbuf()->in_avail(), 128 * 1024);
            std::this_thread::yield();
        }
        // What was read, and the buffers of two sockets.
        EXPECT_LT(sent, 40'000'000u);
    }
}  // The server's thread ends only if its connection is closed.

/// Sends the head with the first byte, and the rest when told to.
TEST_F(HttpTest, TheFirstBytesSetTheChunk) {
    const std::string rest = makeRandom(300);
    std::promise<void> opened;
    RawServer server([&, wait = opened.get_future().share()](Connection& connection) {
        connection.readRequest();
        for (const char* const piece :
             {"HTTP/1.1 200 OK\r\nContent-Type: text/x-slow\r\n", "\r\n"}) {
            connection.send(piece);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        connection.send("a");
        wait.wait();
        connection.send(rest);
    });
    RyUriStream stream{RyUri(u(server.url()))};
    ASSERT_TRUE(stream.is_open());
    EXPECT_EQ(s(stream.getContentType()), "text/x-slow");
    EXPECT_EQ(stream.getStatusCode(), 200);
    std::streambuf& bytes = *stream.rdbuf();
    EXPECT_EQ(bytes.in_avail(), 1);
    EXPECT_EQ(stream.get(), 'a');
    EXPECT_EQ(bytes.in_avail(), 0);
    opened.set_value();
    std::string read;
    while (read.size() < 100) {
        EXPECT_EQ(stream.peek(), static_cast<unsigned char>(rest[read.size()]));
        read += static_cast<char>(stream.get());
        const int count = std::min(16, static_cast<int>(read.size()));
        for (int i = 0; i < count; ++i) stream.unget();
        ASSERT_TRUE(stream) << "after " << read.size();
        stream.ignore(count);
    }
    EXPECT_EQ(read, rest.substr(0, 100));
    // Blocks may be larger than the chunk, and keep as much for put-back.
    stream.ignore(5);
    for (int i = 0; i < 16; ++i) stream.unget();
    ASSERT_TRUE(stream);
    EXPECT_EQ(readInSteps(stream, 4096), rest.substr(89));
}

}  // namespace
}  // namespace RynCommon
