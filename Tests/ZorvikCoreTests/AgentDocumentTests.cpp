#include "ActivityStoreTestSupport.h"
#include "AgentDocument.h"
#include "AgentDocumentError.h"
#include "Json.h"

#include <limits>

using namespace zorvik;
using namespace zorvik::test;

namespace {

class AgentDocuments : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("activity.sqlite");
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1750000000.5);
    ActivityStore store { QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite, clock };

    std::optional<AgentDocumentError::Case> updateError(AgentDocumentKind kind, const QString& content,
                                                        qint64 revision)
    {
        try {
            store.updateAgentDocument(kind, content, revision);
        } catch (const AgentDocumentError& error) {
            return error.errorCase();
        }
        return std::nullopt;
    }
    AgentDocument stored(AgentDocumentKind kind)
    {
        for (const AgentDocument& document : store.agentDocuments())
            if (document.kind == kind)
                return document;
        ADD_FAILURE() << "missing document";
        return {};
    }
};

} // namespace

TEST_F(AgentDocuments, AFreshStoreHoldsThreeEmptyDocuments)
{
    const QList<AgentDocument> documents = store.agentDocuments();
    ASSERT_EQ(documents.size(), 3);
    EXPECT_EQ(documents[0], (AgentDocument { AgentDocumentKind::memory, "", 0, std::nullopt }));
    EXPECT_EQ(documents[1].kind, AgentDocumentKind::soul);
    EXPECT_EQ(documents[2].kind, AgentDocumentKind::user);
    EXPECT_EQ(documents[0].toJson().keys(), (QStringList { "content", "kind", "revision" }));

    ActivityStore reader(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readOnly);
    EXPECT_EQ(reader.agentDocuments(), documents);
}

TEST_F(AgentDocuments, UpdatesAreGuardedByTheRevision)
{
    const AgentDocument updated = store.updateAgentDocument(AgentDocumentKind::user, "Prefers short answers.", 0);
    EXPECT_EQ(updated, (AgentDocument { AgentDocumentKind::user, "Prefers short answers.", 1, 1750000000.5 }));
    EXPECT_EQ(stored(AgentDocumentKind::user), updated);

    // A writer that still holds revision 0 loses.
    clock->advance(10);
    EXPECT_EQ(updateError(AgentDocumentKind::user, "Stale text", 0), AgentDocumentError::Case::conflict);
    EXPECT_EQ(stored(AgentDocumentKind::user), updated);

    // Emptying still raises the revision; other documents are untouched.
    EXPECT_EQ(store.updateAgentDocument(AgentDocumentKind::user, "", 1).revision, 2);
    EXPECT_EQ(stored(AgentDocumentKind::user).content, "");
    EXPECT_EQ(stored(AgentDocumentKind::soul).revision, 0);

    const QJsonObject json = updated.toJson();
    EXPECT_EQ(json.value("updatedAt").toDouble(), 1750000000.5 - kReferenceDateOffset);
    EXPECT_EQ(AgentDocument::fromJson(json), updated);
    EXPECT_THROW(AgentDocument::fromJson(Json::parseObject(R"({"kind":"diary","content":"","revision":0})")),
                 JsonDecodeError);
}

TEST_F(AgentDocuments, InvalidContentIsRefusedBeforeAnythingIsWritten)
{
    constexpr qint64 maximum = std::numeric_limits<qint64>::max();
    const struct {
        QString content;
        qint64 revision;
        std::optional<AgentDocumentError::Case> expected;
    } cases[] = {
        { QString(12000, 'a'), 0, std::nullopt },
        { QString(12001, 'a'), 1, AgentDocumentError::Case::invalidContent },
        { QString(4000, QChar(0x20AC)), 1, std::nullopt }, // three UTF-8 bytes each
        { QString(4001, QChar(0x20AC)), 2, AgentDocumentError::Case::invalidContent },
        { QStringLiteral("before") + QChar(u'\0') + QStringLiteral("after"), 2, AgentDocumentError::Case::invalidContent },
        { "ok", -1, AgentDocumentError::Case::invalidContent },
        { "ok", maximum, AgentDocumentError::Case::invalidContent },
        { "ok", maximum - 1, AgentDocumentError::Case::conflict },
    };
    qint64 revision = 0;
    for (const auto& c : cases) {
        const AgentDocument before = stored(AgentDocumentKind::memory);
        EXPECT_EQ(updateError(AgentDocumentKind::memory, c.content, c.revision), c.expected) << c.content.size();
        if (c.expected) {
            EXPECT_EQ(stored(AgentDocumentKind::memory), before);
        } else {
            EXPECT_EQ(stored(AgentDocumentKind::memory).content, c.content);
            EXPECT_EQ(stored(AgentDocumentKind::memory).revision, ++revision);
        }
    }

    ActivityStore reader(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readOnly);
    const auto error = storeError([&] { reader.updateAgentDocument(AgentDocumentKind::soul, QString(20000, 'x'), -1); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, ActivityStoreError::readOnly());
}

TEST_F(AgentDocuments, BrokenRowsAreRefusedWhole)
{
    RawDatabase raw(path);
    raw.exec("PRAGMA ignore_check_constraints = ON; UPDATE agent_documents SET kind = 'diary' WHERE kind = 'soul'");
    const auto error = storeError([&] { store.agentDocuments(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, ActivityStoreError::invalidPayload());
}
