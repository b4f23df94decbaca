#pragma once

#include <cstdint>
#include <string>

#include "dos_compare/scenario.h"

// The requests of the scenarios, one builder each, named as the installer's
// services know them. A step that returns a handle is given a label with
// `labelled`; later steps name the handle by that label.
namespace dos_compare::steps {

Step labelled(std::string label, Step step);

// A request with a name in DS:DX, and one on a handle.
Step named(std::uint16_t ax, std::string name, std::uint16_t cx = 0);
Step onHandle(std::uint16_t ax, std::string handle, std::uint16_t cx = 0,
              Buffer buffer = Buffer::none);
// A request on a handle number that no step returned.
Step onNumber(std::uint16_t ax, std::uint16_t bx);

Step create(std::string name, std::uint16_t attributes = 0);
Step open(std::string name, std::uint8_t mode = 0);
Step close(std::string handle);
Step read(std::string handle, std::uint16_t count);
Step write(std::string handle, std::uint16_t count);
Step remove(std::string name);
Step makeDirectory(std::string name);
Step changeDirectory(std::string name);
Step getAttributes(std::string name);
Step setAttributes(std::string name, std::uint16_t attributes);
Step findFirst(std::string name, std::uint16_t mask);
Step findNext();
Step currentDrive();
Step selectDrive(std::uint8_t drive);
Step diskFree(std::uint8_t drive);
Step getTime(std::string handle);
Step setTime(std::string handle, std::uint16_t time, std::uint16_t date);
Step terminate(std::uint8_t code);

}  // namespace dos_compare::steps
