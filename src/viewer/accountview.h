#pragma once
#include "shell/dataset.h"

#include <QString>

#include <tuple>
#include <utility>
#include <vector>

namespace orbqz {

// What the viewer builds from a read account file (see accountfile.h): the three-level menu of
// registers, options and types, and for a chosen type the flat table of its accounts.

// A type entry of the menu. Entries are numbered from 0 in menu order; the record numbers (from 1)
// of its register, option and type find the type again in the file.
struct AccountMenuEntry {
    QString caption;
    int number = 0;
    int cadastroRecNo = 0;
    int opcaoRecNo = 0;
    int tipoRecNo = 0;
};

struct AccountMenuOption {
    QString caption;
    std::vector<int> entries; // numbers of its type entries
};

struct AccountMenuRegister {
    QString caption;
    std::vector<AccountMenuOption> options;
};

struct AccountMenu {
    std::vector<AccountMenuRegister> registers;
    std::vector<AccountMenuEntry> entries; // every type entry, indexed by its number
};

// Registers "NN - name", options "NN - name(id)" (NN the record number, at least two digits), types
// "value - name". Under the register "Despesas por Função/Subfunção" a type reads as its value
// followed by its first account's value, " - Admin. Direta" (account id "0") or " - Admin. Indireta",
// " - ", its name and "/Subfunção".
AccountMenu buildAccountMenu(const Dataset &file);

// The accounts (conta rows) of a type entry; an empty table when the type has none. Throws Error
// when the entry's record numbers are not in the file.
const Dataset &typeAccounts(const Dataset &file, const AccountMenuEntry &entry);

// A figure of an account: its period k (from 1) and, for a datum, the datum's name and which of the
// data of that name in the period it is (from 0); a period's own value has an empty datum name and
// occurrence 0, so that data without a name count from 1.
using FigureKey = std::tuple<int, QString, int>;
inline bool isPeriodValue(const FigureKey &key)
{
    return std::get<1>(key).isEmpty() && std::get<2>(key) == 0;
}
// The figures of one account row of `accounts`, in file order: each period's own value (its
// `properties`), then the values of its data.
std::vector<std::pair<FigureKey, QString>> accountFigures(const Dataset &accounts, int row);

// The flat table of a type: one row per account with "Name", "Value", "Id" (whole number), and for
// each period k (from 1, in file order) "Periodicidade_<k>" (whole number) and one text column
// "<datum>_<k>" per datum. The columns follow the first account; periods and data that only later
// accounts have get their columns after those, so that every figure is shown. `columnKeys`, when
// given, receives the figure of each column after "Id".
// A type's accounts have a few dozen columns; a table of more than kMaxFlatColumns columns or
// kMaxFlatCells cells (rows times columns) comes of a damaged file and is refused with an Error
// before it is built, so that neither its columns nor its CSV outgrow a workstation's memory.
inline constexpr int kMaxFlatColumns = 50'000;
inline constexpr qint64 kMaxFlatCells = 100'000'000;
Dataset buildFlatTable(const Dataset &accounts, std::vector<FigureKey> *columnKeys = nullptr);

// The printed report's optional columns (at most eight): the first period's "Periodicidade" column,
// then every datum column in table order.
struct ReportColumn {
    QString field;
    QString label;
};
inline constexpr int kMaxOptionalReportColumns = 8;
std::vector<ReportColumn> optionalReportColumns(const Dataset &flat);

// The report's title: the menu entry's caption without any "&".
QString reportTitle(const QString &caption);

} // namespace orbqz
