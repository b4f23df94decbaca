#pragma once

#include <filesystem>
#include <string>

// FAT disk images made, filled and read back with dosfstools and mtools,
// for runs whose drives are images rather than host directories.
namespace reliability {

// Whether mkfs.fat, mtools and fsck.fat are there.
bool fatToolsPresent();

// A fresh image of `kilobytes` with a FAT of `fatBits` (12 or 16).
bool makeImage(const std::filesystem::path& image, int kilobytes, int fatBits);

// Copies every file of `directory` into `into` (a directory of the image,
// "" for the root, made when missing), keeping the files' times.
bool copyIntoImage(const std::filesystem::path& image, const std::filesystem::path& directory,
                   const std::string& into = "");

// Unpacks the whole image into `directory` (made).
bool unpackImage(const std::filesystem::path& image, const std::filesystem::path& directory);

// fsck.fat finds nothing to repair.
bool imageIsClean(const std::filesystem::path& image);

}  // namespace reliability
