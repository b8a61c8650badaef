#pragma once

#include <exception>
#include <string>

// The run-time errors of the program. Their messages are the run-time texts
// that the exception box shows ("File access denied", "Disk full", ...);
// the file layer's own, EInOutError, is in IoError.h.
class Exception : public std::exception
{
public:
    explicit Exception(std::string message)
        : m_message(std::move(message))
    {
    }
    const char *what() const noexcept override { return m_message.c_str(); }
    const std::string &message() const { return m_message; }

private:
    std::string m_message;
};

class EConvertError : public Exception
{
public:
    using Exception::Exception;
};
