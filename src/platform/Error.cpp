/*
 * Holds an error's domain, code and optional description, and builds fallback text from the domain
 * and code.
 */
#include "platform/Error.h"

Error::Error(QString domain, int code, std::optional<QString> description)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_description(std::move(description))
{
}

QString Error::describe() const
{
    if (m_description)
        return *m_description;
    // Example: domain "Net" with code 7 gives "(Net error 7.)" at the end.
    return QStringLiteral("The operation couldn\u2019t be completed. (%1 error %2.)").arg(m_domain).arg(m_code);
}
