// Base of the error classes raised by this code base.
#pragma once

#include <exception>
#include <string>
#include <utility>

// Every error carries a message; what() returns it.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

// A value too large for the destination's floating format.
class EOverflow : public Exception {
public:
    EOverflow() : Exception("Floating point overflow") {}
};
