// URIs as texts: construction, questions, parts, derivations, what of them goes to a server.
#include <RynCommon/RyUri.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "resources/uri/Escapes.h"
#include "resources/uri/UriText.h"
#include "tests/Text.h"

namespace RynCommon {
namespace {

TEST(UriTest, ConstructionMakesOneForm) {
    const std::tuple<const char*, RyUri::URISTRTYPE, const char*> rows[] = {
        {"", RyUri::URI_OR_PATH, ""},
        {"C:\\My Docs\\a.xml", RyUri::URI_OR_PATH, "file:///C:/My%20Docs/a.xml"},
        {"\\\\srv\\share\\a.xml", RyUri::URI_OR_PATH, "file://srv/share/a.xml"},
        {"/tmp/a.xml", RyUri::URI_OR_PATH, "file:///tmp/a.xml"},
        {"\\tmp\\a b.xml", RyUri::PATH, "file:///tmp/a%20b.xml"},
        {" img\\a b.png\n", RyUri::URI_OR_PATH, "img/a%20b.png"},
        {"HTTP://h/a b?c d#e f", RyUri::URI_OR_PATH, "HTTP://h/a%20b?c%20d#e%20f"},
        {" data:text/plain,a b\\c ", RyUri::URI_OR_PATH, "data:text/plain,a b\\c"},
        {"file:/tmp/a", RyUri::URI_OR_PATH, "file:/tmp/a"},
        {"url(\"img.png\")", RyUri::CSS_URI_OR_PATH, "img.png"},
        {"url( 'a b.png' )", RyUri::CSS_PATH, "a%20b.png"},
        {"url(img.png)", RyUri::URI_OR_PATH, "url(img.png)"},
        {"url(", RyUri::CSS_URI_OR_PATH, "url("},
        {"'/tmp/a'", RyUri::CSS_URI_OR_PATH, "file:///tmp/a"},
        {"'a\"", RyUri::CSS_URI_OR_PATH, "'a\""},
        {"'", RyUri::CSS_URI_OR_PATH, "'"},
        {"'a'", RyUri::URI_OR_PATH, "'a'"},
    };
    for (const auto& [text, type, expected] : rows)
        EXPECT_EQ(s(RyUri(u(text), type)), expected) << text << " as " << type;
}

TEST(UriTest, KindsAndSchemes) {
    const std::tuple<const char*, const char*, bool, bool, bool> rows[] = {
        {"", "", true, false, false},
        {"a/b.xml", "", true, false, false},
        {"1a:b", "", true, false, false},
        {"FILE:///a", "file", true, false, false},
        {"http://h", "http", false, false, false},
        {"x+y-1:z", "x+y-1", false, false, false},
        {"Data:,", "data", false, true, false},
        {"JAR:file:///a.zip!/b", "jar", false, false, true},
    };
    for (const auto& [text, scheme, file, data, jar] : rows) {
        const RyUri uri(u(text));
        EXPECT_EQ(s(uri.getScheme()), scheme) << text;
        EXPECT_EQ(uri.isAbsolute(), *scheme != '\0') << text;
        EXPECT_EQ(uri.isFile(), file) << text;
        EXPECT_EQ(uri.isDataScheme(), data) << text;
        EXPECT_EQ(uri.isJarScheme(), jar) << text;
    }
}

TEST(UriTest, FileNamesExtensionsAndBases) {
    const std::tuple<const char*, const char*, const char*, const char*> rows[] = {
        {"", "", "", ""},
        {"file:a.xml", "a.xml", "xml", ""},
        {"dir/a.tar.gz", "a.tar.gz", "gz", "dir/"},
        {"/a.b/c", "c", "", "file:///a.b/"},
        {"http://h/x/a.xml?q=b/c.d#e/f.g", "a.xml", "xml", "http://h/x/"},
        {"http://h.org", "", "", "http://h.org/"},
        {"http://h/a.", "a.", "", "http://h/"},
        {"jar:file:///d.zip!/a.xml", "a.xml", "xml", "jar:file:///d.zip!/"},
        {"jar:http://h/d.zip?q!/m/a.xml?r", "a.xml", "xml", "jar:http://h/d.zip?q!/m/"},
        {"jar:http://h/d.zip", "d.zip", "zip", "jar:http://h/"},
        {"data:text/xml,<a/>.b", "", "", ""},
    };
    for (const auto& [text, name, extension, base] : rows) {
        const RyUri uri(u(text));
        EXPECT_EQ(s(uri.getFileName()), name) << text;
        EXPECT_EQ(s(uri.getExtension()), extension) << text;
        EXPECT_EQ(s(uri.getBaseString()), base) << text;
    }
}

TEST(UriTest, SetExtension) {
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"a.xml", "pdf", "a.pdf"},
        {"a.xml", ".pdf", "a.pdf"},
        {"a.", "pdf", "a.pdf"},
        {"a", "pdf", "a.pdf"},
        {"http://h/x.y/a?q.r#s.t", "pdf", "http://h/x.y/a.pdf?q.r#s.t"},
        {"http://h/dir/", "pdf", "http://h/dir/"},
        {"data:,a.b", "pdf", "data:,a.b"},
    };
    for (const auto& [text, extension, expected] : rows) {
        RyUri uri(u(text));
        uri.setExtension(u(extension));
        EXPECT_EQ(s(uri), expected) << text << " + " << extension;
    }
}

TEST(UriTest, DirectoriesAndFragments) {
    RyUri uri(u("http://h/a#b#c"));
    EXPECT_EQ(s(uri.removeFragment()), "#b#c");
    EXPECT_EQ(s(uri.removeFragment()), "");
    EXPECT_EQ(s(uri), "http://h/a");
    uri.toDirectory();
    uri.toDirectory();
    EXPECT_EQ(s(uri), "http://h/a/");
    UnicodeString path = u("C:\\a");
    RyUri::toDirectory(path, L'\\');
    RyUri::toDirectory(path, L'\\');
    EXPECT_EQ(s(path), "C:\\a\\");
}

TEST(UriTest, UnescapeGivesOneUnitPerEscape) {
    const std::pair<const char*, UnicodeString> rows[] = {
        {"a%20b%2Fc%2fd", u"a b/c/d"}, {"%C3%A9", u"\u00C3\u00A9"},      {"100%", u"100%"},
        {"%4x%%41", u"%4x%A"},         {"%00", UnicodeString(u"\0", 1)},
    };
    for (const auto& [text, expected] : rows) EXPECT_EQ(RyUri::unescape(u(text)), expected) << text;
}

TEST(UriTest, LocalPaths) {
    const std::pair<const char*, const char*> rows[] = {
        {"file:///C:/a%20b/c.xml", "C:\\a b\\c.xml"},
        {"file:C:/a", "C:\\a"},
        {"file://localhost/C:/a", "C:\\a"},
        {"FILE://srv/share/a%20b.xml", "\\\\srv\\share\\a b.xml"},
        {"file:////srv/share", "\\\\srv\\share"},
        {"file:///tmp/a%20b", "/tmp/a b"},
        {"file:///tmp/a\\b", "/tmp/a/b"},
        {"file://LocalHost/tmp/a", "/tmp/a"},
        {"file://localhosts/tmp/a", "\\\\localhosts\\tmp\\a"},
        {"file:/tmp/%61", "/tmp/a"},
        {"file:a%20b", "a b"},
        {"http://h/a%20b", "http://h/a%20b"},
        {"jar:file:///a%20b!/c", "jar:file:///a%20b!/c"},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(s(RyUri(u(text)).getLocalPath()), expected) << text;
}

TEST(UriTest, DataUris) {
    const std::tuple<const char*, const char*, bool, int, int> rows[] = {
        {"data:text/plain;charset=utf-8;base64,AAAA", "text/plain", true, 37, 0},
        {"data:,abc,def;base64", "", false, 6, 0},
        {"data:application/pdf;page=12;BASE64,JVBE", "application/pdf", true, 36, 12},
        {"data:a/b;page=99999999999,", "a/b", false, 26, 0},
        {"data:a/b;page=;x=base64;=,", "a/b", false, 26, 0},
        {"data:a/b;base64", "a/b", true, -1, 0},
        {"data:", "", false, -1, 0},
        {"http://h/a;page=3,b", "", false, -1, 0},
    };
    for (const auto& [text, mediaType, base64, dataPos, page] : rows) {
        const RyDataUri uri(u(text));
        EXPECT_EQ(s(uri.getMediaType()), mediaType) << text;
        EXPECT_EQ(uri.isBase64(), base64) << text;
        EXPECT_EQ(uri.getDataPos(), dataPos) << text;
        EXPECT_EQ(uri.getPageNumber(), page) << text;
    }
    const RyDataUri resolved(RyUri(u("http://h/a")), u("url(data:x/y;page=2,z z)"),
                             RyUri::CSS_URI_OR_PATH);
    EXPECT_EQ(s(resolved), "data:x/y;page=2,z z");
    EXPECT_EQ(resolved.getPageNumber(), 2);
}

TEST(UriTest, RequestsTakeHostsInTheirAsciiForm) {
    const std::pair<const char*, const char*> rows[] = {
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
    for (const auto& [text, url] : rows)
        EXPECT_EQ(uri::toRequestUrl(uri::viewOf(u(text))), url) << text;
}

}  // namespace
}  // namespace RynCommon
