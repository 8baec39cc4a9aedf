#pragma once

#include <QString>

#include <optional>

// An error value: a domain, a numeric code and an optional description. Callers tell errors apart by
// domain and code, never by the text.
class Error final
{
public:
    Error() = default;
    Error(QString domain, int code, std::optional<QString> description = std::nullopt);

    const QString &domain() const { return m_domain; }
    int code() const { return m_code; }
    const std::optional<QString> &description() const { return m_description; }

    // The description when there is one, else a text made of the domain and the code.
    QString describe() const;

    bool operator==(const Error &other) const = default;

private:
    QString m_domain;
    int m_code = 0;
    std::optional<QString> m_description;
};
