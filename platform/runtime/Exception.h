#pragma once

#include <exception>
#include <string>

// The run-time errors of the program. Their messages are the run-time texts
// that the exception box shows ("File access denied", "Disk full", ...).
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

// A failed file operation; errorCode is the operating system's error number.
class EInOutError : public Exception
{
public:
    explicit EInOutError(int errorCode);
    int errorCode() const { return m_errorCode; }

private:
    int m_errorCode;
};

class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// The run-time text for an operating system error number.
std::string ioErrorText(int errorCode);
