// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "Duplication.h"

#include "Dados_Log.h"
#include "Tdm.h"
#include "db/Query.h"
#include "funcoes.h"

using namespace Qt::StringLiterals;

namespace assets::duplication {

namespace {

/// Plates taken that a refusal names; the rest are counted.
constexpr int kNamedPlates = 20;

/// A typed code as a number of at most @p digits digits; refused at @p focus
/// as its conversion refuses it.
int number(const QString &typed, int digits, const QString &focus)
{
    // After trimming only ASCII digits pass; an empty text or any other character gets the
    // conversion error.
    const QString text = typed.trimmed();
    bool ok = !text.isEmpty();
    for (QChar c : text)
        ok = ok && c.isDigit() && c.unicode() < 128;
    if (!ok)
        throw BulkRefused(u"'%1' não é um valor inteiro válido"_s.arg(text), focus, dialogs::Icon::Error, u"Erro"_s);
    // Extra characters are allowed only as leading zeros: with 6 digits "0001234" passes as 1234,
    // while "1001234" is refused with the plate message, and a 3-digit code with the group
    // message.
    if (text.size() > digits && text.left(text.size() - digits).count(u'0') != text.size() - digits)
        throw BulkRefused(digits == 6 ? u"A Chapa deve conter somente números, no máximo 6 !!!"_s
                                      : u"Grupo do Bem não Cadastrado ou Inválido !!!"_s,
                          focus);
    return text.toInt();
}

QString plateText(int plate)
{
    // The 6-character text is what CHAPA is bound as in the range query and written as for each
    // copy.
    return zeroPad(QString::number(plate), 6);
}

} // namespace

Request read(const Typed &typed)
{
    // A model must be chosen before any range is read.
    if (typed.modelGroup.trimmed().isEmpty() || typed.modelPlate.trimmed().isEmpty())
        throw BulkRefused(u"Primeiramente escolha o Bem a ser Duplicado !"_s, u"MaskEdit3"_s);
    const int fromGroup = number(typed.fromGroup, 3, u"MaskEdit1"_s);
    const int toGroup = number(typed.toGroup, 3, u"MaskEdit5"_s);
    // The groups are compared as numbers, so "7" and "007" match.
    if (fromGroup != toGroup)
        throw BulkRefused(u"Os Grupos devem ser iguais já que os Bens são Idênticos !"_s, u"MaskEdit1"_s);
    Request r;
    // The model's group is padded but never compared with the target group, so copies can go to
    // another group.
    r.model = {zeroPad(typed.modelGroup.trimmed(), 3), zeroPad(typed.modelPlate.trimmed(), 6)};
    r.group = zeroPad(QString::number(fromGroup), 3);
    r.first = number(typed.fromPlate, 6, u"MaskEdit2"_s);
    r.last = number(typed.toPlate, 6, u"MaskEdit6"_s);
    // Equal plates are allowed and give a single copy.
    if (r.last < r.first)
        throw BulkRefused(u"A Chapa Final deve ser maior ou igual à Chapa Inicial !"_s, u"MaskEdit6"_s);
    return r;
}

bool needsQuestion(const Request &r)
{
    // Plates 1 to 51 differ by 50 and are not asked about; 1 to 52 are.
    return r.last - r.first > 50;
}

QString questionText(const Request &r)
{
    return u"Deseja realmente Cadastrar "_s + QString::number(r.count())
        + u" itens idênticos do Bem Selecionado ?\r\rTenha certeza, pois não será possível cancelar após a "
          "Operação ser concluída."_s;
}

const QStringList &copiedColumns()
{
    // not copied: the write-off (DTPAG, BAIXA: a copy is in use), the previous
    // plate, the process, the warranty, the real-estate columns, the photos
    static const QStringList columns{
        u"BALCO"_s,       u"BALCO_TCE"_s, u"NOTA"_s,  u"CODLO"_s,    u"DESDO"_s, u"ORIG"_s,  u"CODLO_ATUAL"_s,
        u"DESDO_ATUAL"_s, u"CODIF"_s,     u"TIP"_s,   u"SITUACAO"_s, u"DISCR"_s, u"OBS"_s,   u"DATAE"_s,
        u"DTLAN"_s,       u"VATO1"_s,     u"VATO2"_s, u"VATO3"_s,    u"QUAN1"_s, u"REQUI"_s, u"NEMPG"_s};
    // run copies values by index in this order, so the list must stay as it is between reading the
    // model and writing the copies.
    return columns;
}

BulkOutcome run(Tdm &data, TdmLog &log, const QString &user, const Request &request, PlateKeyMode mode,
                BulkProgress *progress)
{
    db::Connection &main = data.Conexao;
    // A BulkRefused thrown inside the body ends the run as a refusal carrying its text and focus;
    // the body's return is the count written.
    return runBulk(main, log, progress, [&](BulkRun &bulk) {
        bulk.begin(u"Cadastrando bens idênticos..."_s, request.count());
        // the lock first: from here until the commit no other workstation gives or takes a plate
        try {
            // A failure to claim is turned into a refusal pointing at the first plate.
            claimPlate(main, mode, {request.group, plateText(request.first)});
        } catch (const AppError &e) {
            throw BulkRefused(e.text(), u"MaskEdit2"_s);
        }
        // The target group must exist in CADPATG before anything is copied.
        if (!main.scalar(u"SELECT NATUR FROM CADPATG WHERE NATUR = :natur"_s, {{u"natur"_s, request.group}}).isValid())
            throw BulkRefused(u"Grupo do Bem não Cadastrado ou Inválido !!!"_s, u"MaskEdit1"_s);

        db::Query model(main, u"select * from cadpat where natur = :natur and chapa = :chapa"_s);
        model.bind(u"natur"_s, request.model.natur);
        model.bind(u"chapa"_s, request.model.chapa);
        model.execute();
        if (!model.next())
            throw BulkRefused(u"Bem não Cadastrado !!!"_s, u"MaskEdit4"_s, dialogs::Icon::Information);
        // The model's values are read in copiedColumns order, so each copy gets them by position.
        QVariantList copied;
        for (const QString &c : copiedColumns())
            copied.append(model.value(c));
        model.close();

        // the whole range is checked before anything is written
        db::Query taken(main,
                        mode == PlateKeyMode::Plate
                            ? u"SELECT NATUR, CHAPA FROM CADPAT WHERE CHAPA BETWEEN :a AND :b ORDER BY CHAPA, NATUR"_s
                            : u"SELECT NATUR, CHAPA FROM CADPAT WHERE NATUR = :natur AND CHAPA BETWEEN :a AND :b "
                              "ORDER BY CHAPA"_s);
        if (mode == PlateKeyMode::GroupPlate)
            taken.bind(u"natur"_s, request.group);
        taken.bind(u"a"_s, plateText(request.first));
        taken.bind(u"b"_s, plateText(request.last));
        taken.execute();
        QStringList named;
        int takenCount = 0;
        // Every taken plate is counted, but only the first kNamedPlates are named: with 25 taken,
        // 20 are listed as group/plate and "e mais 5" is added.
        while (taken.next())
            if (++takenCount <= kNamedPlates)
                named.append(taken.value(0).toString() + u'/' + taken.value(1).toString());
        taken.close();
        if (takenCount > 0) {
            QString text = u"Chapa já Existe !\r"_s + named.join(u", "_s);
            if (takenCount > kNamedPlates)
                text += u" e mais %1"_s.arg(takenCount - kNamedPlates);
            throw BulkRefused(text, u"MaskEdit2"_s, dialogs::Icon::Information);
        }

        NewAssetRows rows(data, log, user);
        // Each plate gets a blank row with the target group, its padded plate and the model's
        // copied columns; advance counts from 1 for the first copy.
        for (int plate = request.first; plate <= request.last; ++plate) {
            QVariantList row = rows.blank();
            rows.set(row, u"NATUR"_s, request.group);
            rows.set(row, u"CHAPA"_s, plateText(plate));
            for (int i = 0; i < copied.size(); ++i)
                rows.set(row, copiedColumns().at(i), copied.at(i));
            bulk.current = request.group + u'/' + plateText(plate);
            rows.write(row);
            bulk.advance(plate - request.first + 1);
        }
        // The copy count is returned only when every plate in the range has been written.
        return request.count();
    });
}

} // namespace assets::duplication
