#pragma once

#include "DayHistoryLoading.h"
#include "HistorySearching.h"

#include <deque>
#include <QPointer>

#include <exception>
#include <optional>

namespace zorvik::test {

/// One call to a fake history source, completed when the test says so.
template <typename T>
struct PendingCall {
    CancellationToken cancellation;
    QPointer<QObject> owner;
    AsyncCompletion<T> completion;
    bool completed = false;

    void complete(const AsyncResult<T>& result)
    {
        completed = true;
        if (owner && completion)
            completion(result);
    }
    void succeed(T value) { complete(AsyncResult<T>::success(std::move(value))); }
    template <typename E>
    void fail(E error) { complete(AsyncResult<T>::failure(std::make_exception_ptr(std::move(error)))); }
};

/// A slow day loader: every call waits until the test completes it.
class FakeDayLoader final : public DayHistoryLoading {
public:
    struct Call : PendingCall<DayHistorySnapshot> {
        Instant date = 0;
        qint64 limit = 0;
    };

    void loadDay(Instant date, const DayCalendar&, qint64 limit, const CancellationToken& cancellation,
                 QObject* owner, AsyncCompletion<DayHistorySnapshot> completion) override
    {
        Call call;
        call.cancellation = cancellation;
        call.owner = owner;
        call.completion = std::move(completion);
        call.date = date;
        call.limit = limit;
        calls.push_back(call);
    }

    // A deque, so that a call completed while new calls arrive stays in place.
    std::deque<Call> calls;
};

/// A slow search source: every call waits until the test completes it.
class FakeSearcher final : public HistorySearching {
public:
    struct Call : PendingCall<ActivityPage> {
        QString query;
        std::optional<QString> cursor;
        qint64 limit = 0;
    };

    void searchHistory(const QString& query, const std::optional<QString>& cursor, qint64 limit,
                       const CancellationToken& cancellation, QObject* owner,
                       AsyncCompletion<ActivityPage> completion) override
    {
        Call call;
        call.cancellation = cancellation;
        call.owner = owner;
        call.completion = std::move(completion);
        call.query = query;
        call.cursor = cursor;
        call.limit = limit;
        calls.push_back(call);
    }

    // A deque, so that a call completed while new calls arrive stays in place.
    std::deque<Call> calls;
};

} // namespace zorvik::test
