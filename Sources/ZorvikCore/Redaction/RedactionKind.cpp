#include "RedactionKind.h"

namespace zorvik {

const QList<RedactionKind>& RedactionKinds::allCases()
{
    static const QList<RedactionKind> cases {
        RedactionKind::privateKey, RedactionKind::apiKey, RedactionKind::token,
        RedactionKind::password, RedactionKind::secret, RedactionKind::email,
        RedactionKind::phone, RedactionKind::idCard, RedactionKind::bankCard,
    };
    return cases;
}

QString RedactionKinds::rawValue(RedactionKind kind)
{
    switch (kind) {
    case RedactionKind::privateKey: return QStringLiteral("PRIVATE_KEY");
    case RedactionKind::apiKey: return QStringLiteral("API_KEY");
    case RedactionKind::token: return QStringLiteral("TOKEN");
    case RedactionKind::password: return QStringLiteral("PASSWORD");
    case RedactionKind::secret: return QStringLiteral("SECRET");
    case RedactionKind::email: return QStringLiteral("EMAIL");
    case RedactionKind::phone: return QStringLiteral("PHONE");
    case RedactionKind::idCard: return QStringLiteral("ID_CARD");
    case RedactionKind::bankCard: return QStringLiteral("BANK_CARD");
    }
    return QString();
}

std::optional<RedactionKind> RedactionKinds::fromRawValue(const QString& label)
{
    for (RedactionKind kind : allCases()) {
        if (rawValue(kind) == label)
            return kind;
    }
    return std::nullopt;
}

bool RedactionKinds::isPersonal(RedactionKind kind)
{
    return kind == RedactionKind::email || kind == RedactionKind::phone || kind == RedactionKind::idCard
        || kind == RedactionKind::bankCard;
}

} // namespace zorvik
