// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#pragma once

#include <QString>

/// Section KEDO of the suite's Kedo.ini, read afresh each time (keys compared
/// without regard to case). This module never writes it.
struct KedoConfig
{
    QString ano;
    QString servidor;
    QString soServidor = QStringLiteral("WINDOWS");
    QString caminhoBaseDados;
    QString diretorioServidor;
    QString dll;

    static KedoConfig read();
    static QString path();
    /// What keeps Kedo.ini from being read, naming the file; empty when it can be.
    static QString fileProblem();

    /// Separator of server paths: "/" only when SO_Servidor is exactly "LINUX".
    QString serverSeparator() const;
    /// The year as a number; throws AppError when Ano is not one.
    int year() const;
    /// The year's folder as the audit log's set-up takes it: Caminho_Base_Dados
    /// + "ARQ" + Ano, ending with the path's own separator when it has one.
    QString logFolder() const;
};

/// The database account of the module's connections: a setting of the
/// program (patrimonio.ini, section BancoDeDados), never shown or logged.
struct DbAccount
{
    QString user;
    QString password;
    static DbAccount read();
    /// The server administrator's password, used only to create the module's
    /// account on a server (patrimonio.ini, BancoDeDados/SenhaSYSDBA).
    static QString sysdbaPassword();
};

/// The client library a connection loads: a non-empty DLL names a private
/// library next to the program (by full path when it is there), an empty one
/// the system's default.
QString clientLibraryFor(const QString &dll);
