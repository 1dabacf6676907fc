#pragma once

#include <QString>
#include <stdexcept>

// Every error the program raises derives from this; the application's handler shows message().
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toUtf8().toStdString())
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
};

// A text that does not read as the value asked for (a Boolean setting, a date).
class ConversionError : public AppError
{
public:
    using AppError::AppError;
};

// Any failure of the database layer, with SQLite's result code.
class SqliteError : public AppError
{
public:
    SqliteError(int code, const QString& message)
        : AppError(message)
        , m_code(code)
    {
    }
    int code() const { return m_code; }

private:
    int m_code;
};
