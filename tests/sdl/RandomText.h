#pragma once

// Random texts for the bounded random-input tests: mostly characters of an
// alphabet, with now and then any byte at all.

#include <cstddef>
#include <random>
#include <string>

namespace RandomText {

// Up to `maxLength` characters; each is any byte with the chance
// anyByteIn256 / 256, else a character of `alphabet`.
inline std::string randomText(std::mt19937& rng, std::string const& alphabet, std::size_t maxLength,
                              int anyByteIn256)
{
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<int> any(0, 255);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text(length(rng), ' ');
    for (char& c : text) {
        c = any(rng) < anyByteIn256 ? static_cast<char>(any(rng)) : alphabet[pick(rng)];
    }
    return text;
}

} // namespace RandomText
