/*
 * Renders each version of the scene at 1024 px on first request and keeps it, and derives
 * per-scene seeds by hashing the scene's prefix with a salt.
 */
#include "Subject.h"

const QImage &Subject::painted()
{
    if (m_painted.isNull())
        m_painted = m_scene.render(1024, false);
    return m_painted;
}

const QImage &Subject::pastel()
{
    if (m_pastel.isNull())
        m_pastel = m_scene.render(1024, true);
    return m_pastel;
}

std::uint64_t Subject::seed(std::uint64_t salt) const
{
    std::uint64_t hash = 1469598103934665603ull ^ salt;
    for (const QChar c : m_scene.prefix())
        hash = (hash ^ c.unicode()) * 1099511628211ull;
    return hash;
}
