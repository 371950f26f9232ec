// Writes a file's bytes to stdout as text that an HTML page, read as windows-1252, carries
// unchanged inside a <script type="text/plain"> element: one character per byte, except the four
// the page's parser would not pass through as they are (NUL, CR, '<' and the escape '=' itself),
// each written as '=' and the byte plus 64. The page's trackBytes (page/page.html) reads it back.
// Usage: page_bytes FILE
#include "tools/file_bytes.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: page_bytes FILE\n");
        return 2;
    }
    try {
        std::string out;
        for (const std::byte b : lightshow::tools::file_bytes(argv[1])) {
            const auto c = static_cast<unsigned char>(b);
            if (c == 0x00 || c == 0x0D || c == '<' || c == '=') {
                out += '=';
                out += static_cast<char>((c + 64) & 0xFF);
            } else {
                out += static_cast<char>(c);
            }
        }
        return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "page_bytes: %s\n", e.what());
        return 1;
    }
}
