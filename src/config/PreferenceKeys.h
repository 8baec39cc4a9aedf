#pragma once

#include <QString>

// The keys of the preferences store. They are the on-device format: never rename one.
namespace PreferenceKeys {

inline const QString appLoaded = QStringLiteral("appLoaded"); // object: the text "true"
inline const QString appOpenCount = QStringLiteral("appOpenCount");
inline const QString reviewShownCount = QStringLiteral("reviewShownCount");
inline const QString reviewPanelRequestedCount = QStringLiteral("reviewPanelRequestedCount");
inline const QString reviewPanelShownCountKey = QStringLiteral("reviewPanelShownCountKey");
inline const QString hasShownPostUpdateNativeReview_v1 = QStringLiteral("hasShownPostUpdateNativeReview_v1");
inline const QString shouldRemoveWatermark = QStringLiteral("shouldRemoveWatermark");
inline const QString contentWarningShownCount = QStringLiteral("contentWarningShownCount");
inline const QString generatedTodayCount = QStringLiteral("generatedTodayCount");
inline const QString lastGeneratedDate = QStringLiteral("lastGeneratedDate"); // object: a date
// Off (missing) shares every new picture to the global feed, as before there was a choice.
inline const QString keepNewPicturesPrivate = QStringLiteral("keepNewPicturesPrivate");
inline const QString pictureShape = QStringLiteral("pictureShape"); // object: "square", "portrait" or "landscape"

} // namespace PreferenceKeys
