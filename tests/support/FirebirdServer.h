// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

/// A Firebird server of the test's own on 127.0.0.1 (SuperClassic, a free
/// port), with a private engine root that this process's client library and
/// its children use too (so the embedded engine shares database files with
/// the server), and the module's account in its security database. Stopped
/// by its process id when the fixture ends.
class FirebirdServer
{
public:
    FirebirdServer() = default;
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer &) = delete;
    FirebirdServer &operator=(const FirebirdServer &) = delete;

    /// Must run before the client library is first loaded. False, with
    /// @p error set, when the server is not installed or does not start.
    bool start(QString *error);
    /// What Kedo.ini's Servidor names this server with: "127.0.0.1/PORT".
    QString servidor() const;
    int port() const { return m_port; }

private:
    QTemporaryDir m_root;
    QProcess m_server;
    int m_port = 0;
};
