// Writes the loader fuzzer's seeds: short valid streams and damaged copies of them.
#include "tools/vorbis_writer.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace lightshow;

// Encodes one mono and one stereo tone, reads both files back, and derives the damaged seeds from
// the stereo bytes. DIR receives the valid streams as well as the damaged ones.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<std::vector<char>> valid;
    for (int channels : {1, 2}) {
        std::vector<float> pcm(4410 * channels);
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = 0.4f * static_cast<float>(std::sin(i * 0.03 * channels));
        const std::string path = dir + "/valid-" + std::to_string(channels) + ".ogg";
        tools::write_ogg_vorbis(path, pcm, {channels, 22050, 0.1f});
        std::ifstream in(path, std::ios::binary);
        valid.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    auto write = [&](const std::string& name, const std::vector<char>& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    const std::vector<char>& v = valid[1];
    // Ogg's first page with the Vorbis identification header takes 58 bytes, so 60 bytes end just
    // inside the second page.
    write("cut-headers", {v.begin(), v.begin() + 60});
    write("cut-half", {v.begin(), v.begin() + v.size() / 2});
    std::vector<char> flipped = v;
    // XOR with a nonzero value changes each of the eight bytes, whatever it held.
    for (size_t i = v.size() / 3; i < v.size() / 3 + 8; ++i) flipped[i] ^= 0x41;
    write("flipped", flipped);
    std::vector<char> twice = v;
    // Copies from v, not from twice itself, whose iterators the insertion could invalidate.
    twice.insert(twice.end(), v.begin(), v.end());
    write("chained", twice);
    return 0;
}
