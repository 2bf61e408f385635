#pragma once
#include "shell/dataset.h"

#include <QString>

// The values of one classification line that the rules, the chart filters and the verdicts read.
// Plain values, so that the rules are tested without a dataset and a grid can read any row
// without moving the current one (a stored row reads as shown: with its pending edit).
namespace orbqz {

// A text as the database compares it: trailing blanks (CHAR padding) carry no meaning.
QString trimmedRight(const QString &text);

// A revenue line of RECDIS (CdsRecdis).
struct RevenueLine {
    QString codre;
    QString tipo;
    QString extra;
    double totor = 0;
    QString balcoOrb;
    QString grupoOrb;
    QString codOrb;

    static RevenueLine fromCurrentRow(const Dataset &recdis);
    static RevenueLine fromStoredRow(const Dataset &recdis, int storedRow);
};

// An expense line of DESDIS (CdsDesdis).
struct ExpenseLine {
    QString catec;
    QString categoria;
    QString funcao;
    QString tipo;
    QString extra;
    QString balco;
    double dotac = 0;
    QString balcoOrb;
    QString grupoOrb;
    QString codOrb;

    static ExpenseLine fromCurrentRow(const Dataset &desdis);
    static ExpenseLine fromStoredRow(const Dataset &desdis, int storedRow);
};

// The two commitment grids: earlier years' unpaid commitments (CdsEmpenho) and this year's (CdsRestosEx).
enum class CommitmentKind { PreviousYears, CurrentYear };

// A commitment of DESPES. `functional` and `category` are CFPRO_ANT and CATEC_ANT for the
// earlier years, the expense line's CFPRO and the commitment's CATEC for the current year.
struct CommitmentLine {
    QString balco; // the ledger account of its expense line
    QString functional;
    QString category;
    QString grupoOrb;
    QString codOrb;

    static CommitmentLine fromCurrentRow(const Dataset &commitments, CommitmentKind kind);
    static CommitmentLine fromStoredRow(const Dataset &commitments, int storedRow, CommitmentKind kind);

    // The columns that `functional` and `category` are read from for each kind of commitment.
    static QString functionalColumn(CommitmentKind kind);
    static QString categoryColumn(CommitmentKind kind);
};

} // namespace orbqz
