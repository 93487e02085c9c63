// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>

namespace Firebird {
class IMaster;
class IProvider;
class IUtil;
class IStatus;
} // namespace Firebird

namespace db {

/// The Firebird client library, loaded at run time by name.
///
/// A process holds one client library: the first successful load wins and
/// later loads of another name return that same library (the engine keeps
/// process-wide state). Loading never shows anything; failure is returned.
class FbClient
{
public:
    /// The system's default client library name on this platform.
    static QString defaultLibraryName();

    /// Loads @p libraryName (a bare name is found by the system's search,
    /// a path is used as it is). Returns nullptr and sets @p error on failure.
    static FbClient *load(const QString &libraryName, QString *error = nullptr);

    /// The library loaded so far, or nullptr.
    static FbClient *current();

    Firebird::IMaster *master() const { return m_master; }
    Firebird::IProvider *provider() const { return m_provider; }
    Firebird::IUtil *util() const { return m_util; }
    const QString &libraryName() const { return m_name; }

    /// Throws DbError when @p status holds an error.
    void check(Firebird::IStatus *status) const;
    /// The formatted message of @p status.
    QString format(Firebird::IStatus *status) const;

private:
    FbClient() = default;
    QString m_name;
    void *m_handle = nullptr;
    Firebird::IMaster *m_master = nullptr;
    Firebird::IProvider *m_provider = nullptr;
    Firebird::IUtil *m_util = nullptr;
};

} // namespace db
