// What of a URI goes to a server.
#include "resources/uri/Escapes.h"

#include <gtest/gtest.h>

#include "resources/uri/UriText.h"
#include "tests/resources/Fetching.h"

namespace RynCommon {
namespace {

TEST(EscapesTest, HostsTakeTheirAsciiForm) {
    const struct {
        const char *uri, *url;
    } rows[] = {
        {"http://b\u00FCcher.example", "http://xn--bcher-kva.example"},
        {"http://B\u00DCCHER.example:80?q", "http://xn--bcher-kva.example:80?q"},
        {"http://u\u00E9:p\u00E9@\u65E5\u672C.example/\u65E5#f",
         "http://u%C3%A9:p%C3%A9@xn--wgv71a.example/%E6%97%A5"},
        {"http://fa\u00DF.example/", "http://xn--fa-hia.example/"},
        {"http://[::1]:80/\u00E9", "http://[::1]:80/%C3%A9"},
        // What would end a name early is no part of one.
        {"http://\u00FC\uFF0Fevil.example/", "http://%C3%BC%EF%BC%8Fevil.example/"},
        {"http://\u00FC\x01.example/", "http://%C3%BC%01.example/"},
        {"http://u@\u00FC@b\u00FCcher.example/", "http://u@%C3%BC@xn--bcher-kva.example/"},
        {"http:///\u00FC", "http:///%C3%BC"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(uri::toRequestUrl(uri::viewOf(u(row.uri))), row.url) << row.uri;
}

}  // namespace
}  // namespace RynCommon
