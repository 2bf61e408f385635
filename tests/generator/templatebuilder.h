/*
 * Keeps one root row and grows a tree under it: each chain call appends a row to the nested
 * dataset that belongs to the row last added one level up, so calls must go cadastro, then opcao,
 * then tipo, then conta, because the parent pointers start null and the row indexes start at -1.
 * The field layout set in the constructor fixes the nested field indexes (1, 2 and 3) that the
 * chain methods pass. A later cadastro call starts a new branch, and the opcao, tipo and conta
 * calls after it hang under that newest row.
 */
#pragma once
// Builds small court templates (root, cadastro, opcao, tipo, conta, periodicidade, dados) with the
// Dataset API and saves them as the data packet the generator reads from "TD".
#include "generator/generator.h"
#include "shell/dataset.h"

#include <QDir>

namespace orbqz::testing {

class TemplateBuilder {
public:
    TemplateBuilder()
    {
        // Each nested level is defined before the level that holds it, and the order of children
        // sets the indexes used below: dados is child 1 of periodicidade, periodicidade child 3 of
        // conta, conta child 3 of tipo, tipo child 2 of opcao, opcao child 1 of cadastro.
        FieldDef dados = nested(QStringLiteral("dados"), {text(QStringLiteral("properties"), 20), text(QStringLiteral("value"), 20)});
        FieldDef periodicidade = nested(QStringLiteral("periodicidade"), {text(QStringLiteral("properties"), 20), dados});
        FieldDef conta = nested(QStringLiteral("conta"), {text(QStringLiteral("name"), 255), text(QStringLiteral("value"), 20),
                                                          text(QStringLiteral("id"), 25), periodicidade});
        FieldDef tipo = nested(QStringLiteral("tipo"), {text(QStringLiteral("name"), 255), text(QStringLiteral("value"), 20),
                                                        text(QStringLiteral("id"), 25), conta});
        FieldDef opcao = nested(QStringLiteral("opcao"), {text(QStringLiteral("name"), 255), text(QStringLiteral("id"), 25), tipo});
        FieldDef cadastro = nested(QStringLiteral("cadastro"), {text(QStringLiteral("name"), 255), opcao});
        m_root.setFields({text(QStringLiteral("name"), 255), text(QStringLiteral("properties"), 20),
                          text(QStringLiteral("value"), 20), text(QStringLiteral("version"), 3),
                          text(QStringLiteral("xsi"), 41), cadastro});
        // The one root row gives values to the five text fields only; the cadastro field gets its
        // rows later through cadastro().
        m_root.appendStoredRow({QStringLiteral("balanxa"), QStringLiteral("Balanço Bimestral"), QStringLiteral("9"),
                                QStringLiteral("1.0"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance")});
    }

    TemplateBuilder &cadastro(const QString &name)
    {
        // The root's cadastro dataset is fetched again on each call, always for row 0, the only
        // root row.
        m_cadastros = &m_root.storedNestedForWrite(0, m_root.fieldIndex(QStringLiteral("cadastro")));
        m_cadastro = m_cadastros->appendStoredRow({name});
        return *this;
    }
    TemplateBuilder &opcao(const QString &name, const QString &id = QString())
    {
        // Index 1 is opcao among cadastro's children (name, opcao).
        m_opcoes = &m_cadastros->storedNestedForWrite(m_cadastro, 1);
        m_opcao = m_opcoes->appendStoredRow({name, nullable(id)});
        return *this;
    }
    TemplateBuilder &tipo(const QString &name, const QString &value = QString(), const QString &id = QString())
    {
        // Index 2 is tipo among opcao's children (name, id, tipo).
        m_tipos = &m_opcoes->storedNestedForWrite(m_opcao, 2);
        m_tipo = m_tipos->appendStoredRow({name, nullable(value), nullable(id)});
        return *this;
    }
    // An account with one periodicidade row whose properties is `properties` (a null text: no row).
    TemplateBuilder &conta(const QString &name, const QString &value, const QString &id = QString(),
                           const QString &properties = QStringLiteral("1"))
    {
        // Index 3 is conta among tipo's children; the new conta's row index is kept only locally,
        // so nothing later in the chain attaches below it.
        Dataset &contas = m_tipos->storedNestedForWrite(m_tipo, 3);
        const int row = contas.appendStoredRow({name, nullable(value), nullable(id)});
        // Only a null text skips the periodicidade rows; an empty but non-null text still adds
        // them.
        if (!properties.isNull()) {
            // Index 3 here is periodicidade among conta's children (name, value, id,
            // periodicidade).
            Dataset &periodicidade = contas.storedNestedForWrite(row, 3);
            const int p = periodicidade.appendStoredRow({properties});
            // A second periodicidade row and template dados are never read.
            periodicidade.storedNestedForWrite(p, 1).appendStoredRow({QStringLiteral("valor_x"), QStringLiteral("123")});
            periodicidade.appendStoredRow({QStringLiteral("77")});
        }
        return *this;
    }

    Dataset &root() { return m_root; }

    // Writes the template as ID_ORBQZ2008.XML into the shared-tables directory.
    void save(const QString &tabdefDir)
    {
        // Creates the directory and any missing parents so the save has somewhere to write; the
        // result is not checked.
        QDir().mkpath(tabdefDir);
        m_root.saveToFile(QDir(tabdefDir).filePath(QString::fromLatin1(kTemplateFileName)));
    }

private:
    static FieldDef text(const QString &name, int size) { return FieldDef::string(name, size); }
    static FieldDef nested(const QString &name, std::vector<FieldDef> children)
    {
        FieldDef f = FieldDef::of(name, FieldKind::Nested);
        f.children = std::move(children);
        return f;
    }
    // Keeps an optional field null instead of storing an empty string when the caller passed no
    // text.
    static QVariant nullable(const QString &text) { return text.isNull() ? QVariant() : QVariant(text); }

    Dataset m_root;
    // Points into storage owned by m_root; set by one chain call and used by the next level down.
    Dataset *m_cadastros = nullptr;
    Dataset *m_opcoes = nullptr;
    Dataset *m_tipos = nullptr;
    // Row index of the newest cadastro, opcao and tipo; -1 until the matching call has run.
    int m_cadastro = -1;
    int m_opcao = -1;
    int m_tipo = -1;
};

} // namespace orbqz::testing
