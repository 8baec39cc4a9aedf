/*
 * Parses one body both as an upload answer and as a metadata answer, then builds a download URL
 * from the first token the metadata holds. A body the upload reader accepts must also pass as
 * metadata. The token may change neither the URL's host, port nor encoded path, and may add no
 * fragment.
 */
#include "FuzzSupport.h"

#include "platform/firebase/StorageClient.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::start(argc, argv);
    return 0;
}

// An upload or metadata answer: the download token it carries may not change where the download
// URL points.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const StorageClient client(StorageClient::Config{
        FirebaseService::forEmulator(QUrl(QStringLiteral("http://127.0.0.1:9199"))), QStringLiteral("demo-bucket"), {}});
    static const QString object = QStringLiteral("generations/6F9619FF-8B86-D011-B42D-00C04FC964FF");
    // The same object's URL with a plain token: the reference each token's URL is compared with.
    static const QUrl plain = client.downloadUrl(object, QStringLiteral("token"));

    const QByteArray body = FuzzSupport::bytes(data, size);
    const auto uploaded = StorageClient::parseUploadAnswer(body);
    const auto metadata = StorageClient::parseMetadataAnswer(body);
    FuzzSupport::check(!uploaded || metadata.ok());
    if (!metadata)
        return 0;
    const auto token = StorageClient::firstDownloadToken(metadata.value());
    if (!token)
        return 0;
    const QUrl url = client.downloadUrl(object, *token);
    FuzzSupport::check(url.isValid() && url.host() == plain.host() && url.port() == plain.port()
                       && url.path(QUrl::FullyEncoded) == plain.path(QUrl::FullyEncoded) && !url.hasFragment());
    return 0;
}
