#pragma once
// A documents operation that cannot go on: the message is the Spanish text shown to the user
// (it names the file). store::ErrorText shows it as it stands.

#include <QString>
#include <stdexcept>

class DocumentsError : public std::runtime_error
{
public:
    explicit DocumentsError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
