/*
 * Converts the stored variant to JSON through an overloaded visitor with one lambda per
 * alternative. An empty optional becomes JSON null.
 */
#include "platform/analytics/AnalyticsValue.h"

namespace {

template<class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// clang before 17 does not deduce aggregate template arguments by itself.
template<class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

QJsonValue AnalyticsValue::toJson() const
{
    return std::visit(Overloaded{
                          [](const QString &text) { return QJsonValue(text); },
                          [](qint64 number) { return QJsonValue(number); },
                          [](bool flag) { return QJsonValue(flag); },
                          [](const std::optional<QString> &text) {
                              // An optional that holds an empty text still goes out as "", and
                              // only an absent one goes out as null.
                              return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
                          },
                      },
                      m_value);
}
