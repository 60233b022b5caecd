#pragma once

#include "AppLanguage.h"

#include <QString>

namespace zorvik {

/// Every text the MCP server gives to agent clients: the instructions sent at
/// initialisation, tool and argument descriptions, notices and failure texts,
/// and the setup prompt the user copies. Fixed English (read by agents, not
/// shown in the app), except the setup prompt's introduction.
struct MCPPrompts {
    MCPPrompts() = delete;

    static const QString serverInstructions;

    // Tool descriptions.
    static const QString status;
    static const QString listActivity;
    static const QString searchActivity;
    static const QString getActivity;
    static const QString getAppshot;

    // Argument descriptions.
    static const QString startBound;
    static const QString endBound;
    static const QString cursor;
    static const QString query;
    static const QString applicationID;
    static const QString appshotID;

    // Notices inside successful results.
    static const QString captureNotice;
    static const QString sourceNotice;
    static const QString appshotNotice;

    // Failure texts.
    static const QString unknownTool;
    static const QString unreadableAccess;
    static const QString accessDisabled;
    static const QString accessChanged;
    static const QString unexpectedArguments;
    static const QString invalidArguments;
    static const QString invalidDate;
    static const QString invalidCalendarDate;
    static const QString invalidTimezone;
    static const QString invalidRange;
    static const QString invalidLimit;
    static const QString invalidIDs;
    static const QString invalidID;
    static const QString searchIndexPending;
    static const QString unavailableHistory;
    static const QString invalidCursor;
    static const QString historyChanged;
    static const QString contextLimit;
    static const QString requestFailed;
    static const QString cancelled;
    static const QString noAppshot;

    /// "Missing required argument: <name>."
    static QString missingArgument(const QString& name);
    /// "Invalid string argument: <name>."
    static QString invalidStringArgument(const QString& name);

    /// The request the user pastes into an agent: the introduction in
    /// `language`, then the JSON and TOML configurations in fenced blocks.
    static QString clientSetup(const QString& json, const QString& toml, AppLanguage language);
};

} // namespace zorvik
