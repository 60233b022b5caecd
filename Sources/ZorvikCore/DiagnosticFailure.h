#pragma once

#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>

namespace zorvik {

/// A failure as the diagnostic log keeps it: a class and an optional numeric
/// code of the error's domain, never a message.
class DiagnosticFailure {
public:
    enum class Kind {
        cancelled,
        network,
        timeout,
        http,
        permission,
        validation,
        storage,
        keychain,
        invalidResponse,
        configuration,
        unknown,
    };
    static constexpr int kKindCount = 11;
    static QString kindRawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(const QString& text);

    /// The cases of the activity store's error, for `store` below.
    enum class StoreCase {
        fileSystem,
        database,
        unsupportedSchema,
        invalidLocation,
        invalidDate,
        invalidPayload,
        invalidCursor,
        readOnly,
    };

    // Qt Network error values (QNetworkReply::NetworkError) that classify apart.
    static constexpr int kNetworkTimeoutError = 4;       // QNetworkReply::TimeoutError
    static constexpr int kNetworkOperationCanceled = 5;  // QNetworkReply::OperationCanceledError

    explicit DiagnosticFailure(Kind kind = Kind::unknown, std::optional<qint64> code = std::nullopt)
        : kind(kind), code(code) {}

    Kind kind;
    std::optional<qint64> code;

    bool operator==(const DiagnosticFailure& other) const = default;

    /// {"code":…,"kind":"…"}; "code" is left out when absent.
    QJsonObject toJson() const;
    /// Requires "kind" (a stored value); "code" is optional and integral. Throws JsonDecodeError.
    static DiagnosticFailure fromJson(const QJsonObject& object);

    /// Reduces any error to a class and a number; never fails. Known are the
    /// cancellation error, errors that describe themselves (DiagnosticClassifiable),
    /// FileError and std::system_error of the errno categories. Anything else
    /// is unknown without a code.
    static DiagnosticFailure classify(const std::exception& error);
    static DiagnosticFailure classify(std::exception_ptr error);

    // The seams through which other subsystems' errors classify themselves.

    /// Activity store failures. `code` is the SQLite result code or errno of
    /// the fileSystem and database cases (ignored for the others).
    static DiagnosticFailure store(StoreCase storeCase, int code = 0);
    /// A Linux errno: EPERM/EACCES permission, ETIMEDOUT timeout, ECANCELED
    /// cancelled, anything else storage; the code is the errno.
    static DiagnosticFailure posix(int errorNumber);
    /// A QNetworkReply::NetworkError value: operation cancelled, timed out, or
    /// network; the code is the value.
    static DiagnosticFailure network(int networkError);
    /// A status code reported by the Keychain (secret store): keychain with the code.
    static DiagnosticFailure keychain(qint64 status);
};

/// Implemented by error types of other subsystems (the activity store, the
/// network client, the Keychain store) so that `DiagnosticFailure::classify`
/// knows them, usually in one line through one of the seams above.
class DiagnosticClassifiable {
public:
    virtual ~DiagnosticClassifiable() = default;
    virtual DiagnosticFailure diagnosticFailure() const = 0;
};

} // namespace zorvik
