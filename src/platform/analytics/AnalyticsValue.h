#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <concepts>
#include <optional>
#include <variant>

// One event property value: text, 64-bit integer, Boolean, or optional text. An absent optional text
// goes out as JSON null, never as "".
class AnalyticsValue final
{
public:
    AnalyticsValue(QString text) : m_value(std::move(text)) {}
    AnalyticsValue(std::optional<QString> text) : m_value(std::move(text)) {}
    AnalyticsValue(std::nullopt_t) : m_value(std::optional<QString>()) {}
    // Templates, so that a pointer or a character literal never turns into a Boolean or an integer.
    template<std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    AnalyticsValue(T number) : m_value(qint64(number))
    {
    }
    template<std::same_as<bool> T>
    AnalyticsValue(T flag) : m_value(flag)
    {
    }
    AnalyticsValue(const char *) = delete;

    QJsonValue toJson() const;

    bool operator==(const AnalyticsValue &) const = default;

private:
    std::variant<QString, qint64, bool, std::optional<QString>> m_value;
};

struct AnalyticsProperty
{
    QString key;
    AnalyticsValue value;
};

// Properties in the order they are built; a later entry with the same key wins.
using AnalyticsProperties = QList<AnalyticsProperty>;
