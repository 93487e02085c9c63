// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Patrimônio developers
#include "funcoes.h"

#include "AppError.h"
#include "db/ClientDataSet.h"

#include <QWidget>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Both throwers share this wording. digits() passes only the offending character, while zeroPad()
// passes the whole text it could not parse.
AppError notAnInteger(const QString &text)
{
    return AppError(u"'%1' não é um valor inteiro válido"_s.arg(text));
}

/// The first @p count characters of @p text as digits.
template <size_t count> std::array<int, count> digits(const QString &text, const QString &what)
{
    // A short text is refused before any character is read, so at() below never leaves the string.
    // Characters past the count are never examined.
    if (text.size() < static_cast<qsizetype>(count))
        throw AppError(u"'%1' não é um %2 válido: são necessários %3 dígitos"_s.arg(text, what).arg(count));
    std::array<int, count> d{};
    for (size_t i = 0; i < count; ++i) {
        const QChar c = text.at(static_cast<qsizetype>(i));
        if (c < u'0' || c > u'9')
            throw notAnInteger(QString(c));
        d[i] = c.unicode() - u'0';
    }
    return d;
}

/// 11 − (weighted sum mod 11), with 10 and 11 read as 0.
int checkDigit(const int *d, const int *weights, size_t n)
{
    // Worked example for a CPF starting 111444777 with weights 10..2: the sum is 27+72+63 = 162,
    // 162 mod 11 = 8, and 11−8 = 3. A remainder of 0 or 1 gives 11 or 10, both read as 0.
    int sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += d[i] * weights[i];
    const int r = 11 - sum % 11;
    return r >= 10 ? 0 : r;
}

} // namespace

QString pad(const QString &text, int n, QChar ch, QChar direction)
{
    // A negative n or a text already n long gives the text back as is, so the fill size below is
    // never negative.
    if (text.size() >= n || (direction != u'-' && direction != u'+'))
        return text;
    const QString fill(n - text.size(), ch);
    return direction == u'-' ? fill + text : text + fill;
}

QString zeroPad(const QString &text, int n)
{
    bool ok = false;
    // Leading and trailing blanks are dropped and leading zeros vanish through the number. So
    // "0012" with n 3 becomes 12, then "12", then "012".
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw notAnInteger(text);
    return pad(QString::number(value), n, u'0', u'-');
}

bool cpfValido(const QString &cpf)
{
    auto d = digits<11>(cpf, u"CPF"_s);
    static constexpr int w1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int w2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    std::array<int, 10> first{};
    std::copy_n(d.begin(), 9, first.begin());
    // The computed first check digit, not the given one, enters the second pass with weight 2. A
    // wrong tenth digit therefore fails the first comparison without also shifting the second.
    first[9] = checkDigit(first.data(), w1, 9);
    const int r2 = checkDigit(first.data(), w2, 10);
    return first[9] == d[9] && r2 == d[10];
}

bool cnpjValido(const QString &cnpj)
{
    auto d = digits<14>(cnpj, u"CNPJ"_s);
    static constexpr int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    std::array<int, 13> first{};
    std::copy_n(d.begin(), 12, first.begin());
    // Same two-pass scheme as cpfValido(), with the weights cycling 5..2 then 9..2 over the twelve
    // base digits.
    first[12] = checkDigit(first.data(), w1, 12);
    const int r2 = checkDigit(first.data(), w2, 13);
    return first[12] == d[12] && r2 == d[13];
}

QString replaceChar(const QString &text, QChar ch, const QString &replacement)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == ch)
            result += replacement;
        else
            result += c;
    }
    return result;
}

void recordCopy(db::ClientDataSet &source, db::ClientDataSet &target)
{
    if (!source.isActive())
        source.open();
    // The target row is appended before the emptiness test, so an empty source still leaves a
    // blank row in insert state on the target.
    source.first();
    target.append();
    if (source.isEmpty())
        return;
    for (const db::Field &from : source.fields()) {
        const QVariant value = source.value(from.name);
        for (const db::Field &to : target.fields()) {
            // Every target field matching by name gets the value, so two target fields differing
            // only in case both receive it.
            if (to.name.compare(from.name, Qt::CaseInsensitive) == 0)
                target.setValue(to.name, value);
        }
    }
}

void addBorderIcons(QWidget *window)
{
    if (!window)
        return;
    // Visibility is read before the flags change, because setWindowFlags hides the window and
    // isVisible() would then report false.
    const bool visible = window->isVisible();
    window->setWindowFlags(window->windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    if (visible)
        window->show(); // changing the flags hides a shown window
}
