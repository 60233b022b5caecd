#include "Platform/PrivateBrowsing.h"

#include "CapturePolicy.h"
#include "Graphemes.h"
#include "SearchQuery.h"

namespace zorvik::PrivateBrowsing {

const QStringList& markers()
{
    // Firefox (ESR 153) titles a private window "… — Mozilla Firefox Private Browsing";
    // Edge marks them "InPrivate". Chromium on X11 (156) gives an incognito window the
    // same title as any other ("… - Chromium"), so its windows are not told apart here.
    // The Chinese forms are those of browsers shown in Chinese.
    static const QStringList folded = [] {
        const QStringList words {
            QStringLiteral("incognito"), QStringLiteral("inprivate"), QStringLiteral("private browsing"),
            QStringLiteral("private window"), QStringLiteral("private tab"), QStringLiteral("无痕"),
            QStringLiteral("無痕"), QStringLiteral("隐身"), QStringLiteral("隱身"), QStringLiteral("私密浏览"),
            QStringLiteral("私密瀏覽"), QStringLiteral("私人浏览"), QStringLiteral("私人瀏覽"),
            QStringLiteral("私密視窗"), QStringLiteral("隐私浏览"),
        };
        QStringList result;
        for (const QString& word : words)
            result.append(SearchQuery::fold(word));
        return result;
    }();
    return folded;
}

bool isLikelyPrivateBrowserWindow(const QString& applicationID, const std::optional<QString>& title)
{
    if (!title || !CapturePolicy::browserApplicationIDs().contains(applicationID))
        return false;
    // The same folding as keyword search: locale-free, so a Turkish or any other
    // interface locale cannot turn "incognito" into something else.
    const QString examined = SearchQuery::fold(Graphemes::prefix(*title, examinedTitleLength));
    for (const QString& marker : markers()) {
        if (examined.contains(marker))
            return true;
    }
    return false;
}

} // namespace zorvik::PrivateBrowsing
