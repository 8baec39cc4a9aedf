#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// The rating prompt's own limit, as the phone platform keeps it whatever the application asks: at most
// three displays in any 365 days. Kept in the data folder (rating-prompt.json), not in the
// preferences, and read afresh each time so every window and process sees the same count.
class RatingPromptLimit final
{
public:
    using Clock = std::function<QDateTime()>;

    static QString defaultFilePath();

    explicit RatingPromptLimit(QString filePath = defaultFilePath(), Clock clock = {});

    bool mayDisplay() const;
    // Records a display now when one is allowed; false (nothing recorded) when the limit is reached.
    bool recordDisplay();
    // The displays that still count, oldest first.
    QList<QDateTime> displays() const;

    static constexpr int kMaxDisplays = 3;
    static constexpr int kWindowDays = 365;

private:
    QList<QDateTime> counted(const QDateTime &now) const;

    QString m_filePath;
    Clock m_clock;
};
