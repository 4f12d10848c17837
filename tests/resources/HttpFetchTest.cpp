// Opening http: URIs on a server that behaves.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include <RynCommon/RyUriStream.h>

#include "tests/resources/Fetching.h"
#include "tests/resources/RawServer.h"
#include "tests/resources/TestServer.h"

namespace RynCommon {
namespace {

using httplib::Request;
using httplib::Response;

const std::string LARGE = makeNoise(1'000'000);

void sendChunks(const Request&, Response& response) {
    response.set_chunked_content_provider("text/xml; charset=utf-8", [](std::size_t offset,
                                                                        httplib::DataSink& sink) {
        if (offset >= LARGE.size()) {
            sink.done();
            return true;
        }
        const std::size_t count = std::min<std::size_t>(LARGE.size() - offset, 1 + offset % 9000);
        return sink.write(LARGE.data() + offset, count);
    });
}

/// "/hops/3" leads to "/hops/2" and so on; 0 is the target.
void sendHop(const Request& request, Response& response) {
    const int left = std::stoi(request.matches[1].str());
    if (left == 0) {
        response.set_content("arrived", "text/plain");
    } else {
        response.set_redirect("/hops/" + std::to_string(left - 1));
        response.set_content("moved", "text/html");
    }
}

void echo(const Request& request, Response& response) {
    std::string head = request.target + "\n";
    for (const auto& [name, value] : request.headers) head += name + ": " + value + "\n";
    response.set_content(head, "text/plain");
}

class HttpFetchTest : public testing::Test {
protected:
    HttpFetchTest() {
        routes_.set_tcp_nodelay(true);
        routes_.Get("/text", [](const Request&, Response& response) {
            response.set_content("<a/>", "  text/xml ; charset=utf-8");
        });
        routes_.Get("/large", [](const Request&, Response& response) {
            response.set_content(LARGE, "application/octet-stream");
        });
        routes_.Get("/chunks", sendChunks);
        routes_.Get("/empty", [](const Request&, Response& response) {
            response.set_content("", "text/x-empty");
        });
        routes_.Get("/none", [](const Request&, Response& response) { response.status = 204; });
        routes_.Get("/away", [](const Request& request, Response& response) {
            response.set_redirect(request.get_param_value("to"));
        });
        routes_.Get("/denied", [](const Request&, Response& response) {
            response.status = 403;
            response.set_content(LARGE, "text/html");
        });
        routes_.Get("/cached", [](const Request&, Response& response) { response.status = 304; });
        routes_.Get(R"(/hops/(\d+))", sendHop);
        routes_.Get(R"(/echo.*)", echo);
    }

    std::string url(const std::string& path) const { return "http://" + server_().at(path); }

    /// Starts with the first use, when the routes are complete.
    TestServer& server_() const {
        if (!running_) running_ = std::make_unique<TestServer>(routes_);
        return *running_;
    }

    ScopedVariable noProxy_{"http_proxy"};
    ScopedVariable noProxyForAll_{"all_proxy"};
    mutable httplib::Server routes_;
    mutable std::unique_ptr<TestServer> running_;
};

TEST_F(HttpFetchTest, DeliversBodiesWithTheirType) {
    const struct {
        const char* path;
        const std::string content;
        const char* contentType;
    } rows[] = {
        {"/text", "<a/>", "text/xml"},
        {"/large", LARGE, "application/octet-stream"},
        {"/chunks", LARGE, "text/xml"},
        {"/empty", "", "text/x-empty"},
        {"/none", "", ""},
        {"/hops/0", "arrived", "text/plain"},
        {"/hops/1", "arrived", "text/plain"},
        {"/hops/16", "arrived", "text/plain"},
    };
    for (const auto& row : rows) {
        const Fetched fetched = fetch(url(row.path));
        EXPECT_TRUE(fetched.content == row.content) << row.path << fetched.content.size();
        EXPECT_EQ(fetched.contentType, row.contentType) << row.path;
        EXPECT_EQ(fetched.error, "") << row.path;
    }
}

TEST_F(HttpFetchTest, SaysWhyNothingOpens) {
    ScratchFolder folder;
    const std::string closed = "http://127.0.0.1:" + std::to_string(findClosedPort());
    const struct {
        std::string uri;
        const char* error;
        int status;
    } rows[] = {
        {url("/missing"), "HTTP status is 404", 404},
        {url("/denied"), "HTTP status is 403", 403},
        {url("/cached"), "HTTP status is 304", 304},
        {url("/hops/17"), "Cannot open URL: 002F", 0},
        {url("/away?to=" + folder.write("a", "secret")), "Cannot open URL: 0001", 0},
        {url("/away?to=ftp://127.0.0.1/"), "Cannot open URL: 0001", 0},
        {url("/away?to=/missing"), "HTTP status is 404", 404},
        {url("/away?to=" + closed), "Cannot open URL: 0007", 0},
        {closed + "/a", "Cannot open URL: 0007", 0},
        {"http://[::bad/", "Cannot open URL: 0003", 0},
        {"http://", "Cannot open URL: 0003", 0},
        {"http:80/a", "Cannot open URL: 0003", 0},
        {"HTTP:a", "Cannot open URL: 0003", 0},
        {"http://127.0.0.1:99999/", "Cannot open URL: 0003", 0},
        {"ftp://127.0.0.1/", "Cannot open URL: 0001", 0},
        {folder.write("b", "local"), "Cannot open URL: 0001", 0},
    };
    for (const auto& row : rows) {
        const std::string& what = row.uri;
        RyUriStream stream{RyUri(u(row.uri))};
        EXPECT_FALSE(stream.is_open()) << what;
        EXPECT_TRUE(stream.fail()) << what;
        EXPECT_EQ(stream.rdbuf()->in_avail(), -1) << what;
        EXPECT_EQ(stream.rdbuf()->sgetc(), EOF) << what;
        EXPECT_EQ(s(stream.getErrorText()), row.error) << what;
        EXPECT_EQ(stream.getStatusCode(), row.status) << what;
        if (!row.uri.starts_with("http:")) continue;
        const Fetched fetched = fetch(row.uri);
        EXPECT_EQ(fetched.content, "(none)") << what;
        EXPECT_EQ(fetched.error, row.error) << what;
    }
}

TEST_F(HttpFetchTest, SendsTheRequestThatItShould) {
    const std::pair<const char*, const char*> rows[] = {
        {"/echo/a b", "/echo/a%20b"},
        {"/echo/\xC3\xA9\xF0\x9F\x98\x80", "/echo/%C3%A9%F0%9F%98%80"},
        {"/echo/%C3%A9%2f%41", "/echo/%C3%A9%2f%41"},
        {"/echo/50%/5%2", "/echo/50%25/5%252"},
        {"/echo?q=a|b{c}\"<d>^`", "/echo?q=a%7Cb%7Bc%7D%22%3Cd%3E%5E%60"},
        {"/echo?q=a#part", "/echo?q=a"},
        {"/echo/[x]/~;,@:!$&'()*+=", "/echo/[x]/~;,@:!$&'()*+="},
        {"/echo/\t\x7F", "/echo/%09%7F"},
    };
    for (const auto& [path, sent] : rows) {
        const std::string head = fetch(url(path)).content;
        EXPECT_EQ(head.substr(0, head.find('\n')), sent) << path;
    }
    const std::string head = fetch(url("/echo")).content;
    for (const char* const line : {"\nAccept: */*\n", "\nCache-Control: no-cache\n",
                                   "\nPragma: no-cache\n", "\nUser-Agent: RynCommon/"}) {
        EXPECT_NE(head.find(line), std::string::npos) << line << head;
    }
    EXPECT_EQ(head.find("Accept-Encoding"), std::string::npos) << head;
    EXPECT_EQ(head.find("Authorization"), std::string::npos) << head;
}

TEST_F(HttpFetchTest, CredentialsStayWithTheirHost) {
    const std::string port = std::to_string(server_().port());
    const std::string start = "http://user:secret@127.0.0.1:" + port + "/away?to=http://";
    EXPECT_NE(fetch(start + "127.0.0.1:" + port + "/echo").content.find("Authorization: Basic"),
              std::string::npos);
    const std::string other = fetch(start + "localhost:" + port + "/echo").content;
    EXPECT_TRUE(other.starts_with("/echo\n")) << other;
    EXPECT_EQ(other.find("Authorization"), std::string::npos) << other;
    TestServer elsewhere(routes_);
    const std::string otherPort = fetch(start + elsewhere.at("/echo")).content;
    EXPECT_TRUE(otherPort.starts_with("/echo\n")) << otherPort;
    EXPECT_EQ(otherPort.find("Authorization"), std::string::npos) << otherPort;
}

TEST_F(HttpFetchTest, TheProxyComesFromTheEnvironment) {
    std::string request;
    RawServer proxy([&](Connection& connection) {
        request = connection.readRequest();
        connection.send("HTTP/1.0 200 OK\r\n\r\nfrom the proxy");
    });
    const ScopedVariable variable("http_proxy", proxy.url(""));
    const ScopedVariable exceptions("no_proxy");
    EXPECT_EQ(fetch("http://b\xC3\xBC"
                    "cher.invalid/a\xC3\xA9")
                  .content,
              "from the proxy");
    EXPECT_TRUE(request.starts_with("GET http://xn--bcher-kva.invalid/a%C3%A9 HTTP/1.1\r\n"))
        << request;
}

TEST_F(HttpFetchTest, ThreadsFetchSideBySide) {
    const std::string path = url("/chunks");
    std::vector<std::thread> threads;
    std::vector<int> same(3, 0);
    for (int& count : same) {
        threads.emplace_back([&count, &path] {
            for (int i = 0; i < 3; ++i) count += fetch(path).content == LARGE ? 1 : 0;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(same, std::vector<int>({3, 3, 3}));
}

TEST_F(HttpFetchTest, ReadsInAnyStep) {
    for (const std::size_t step : {1, 7, 16, 17, 100'000}) {
        RyUriStream stream{RyUri(u(url("/large")))};
        EXPECT_EQ(stream.getStatusCode(), 200);
        EXPECT_TRUE(drain(stream, step) == LARGE) << step;
        EXPECT_EQ(stream.rdbuf()->in_avail(), -1);
    }
}

}  // namespace
}  // namespace RynCommon
