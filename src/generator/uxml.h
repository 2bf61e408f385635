#pragma once
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace orbqz {

// An ordered collection of child elements with the operations the walker and the sections use:
// count, item by index, add (append a new child and return it) and insert at an index. Children are
// held by pointer, so a reference to one stays valid while others are added.
template <class Item>
class XmlCollection {
public:
    int count() const { return int(m_items.size()); }
    Item &item(int index) { return *m_items.at(index); }
    const Item &item(int index) const { return *m_items.at(index); }
    Item &add()
    {
        m_items.push_back(std::make_unique<Item>());
        return *m_items.back();
    }
    Item &insert(int index)
    {
        auto it = m_items.insert(m_items.begin() + index, std::make_unique<Item>());
        return **it;
    }

private:
    std::vector<std::unique_ptr<Item>> m_items;
};

class TXMLDadosType {
public:
    QString properties;
    QString value;
};

class TXMLPeriodicidadeType {
public:
    int properties = 0;
    XmlCollection<TXMLDadosType> dados;
    // Adds a `dados` with the figure's name and the figure written as an amount.
    TXMLDadosType &addFigure(const QString &name, double figure);
};

class TXMLContaType {
public:
    QString name;
    QString value;
    QString id;
    XmlCollection<TXMLPeriodicidadeType> periodicidade;
};

class TXMLTipoType {
public:
    QString name;
    QString value;
    QString id;
    XmlCollection<TXMLContaType> conta;
};

class TXMLOpcaoType {
public:
    QString name;
    QString id;
    XmlCollection<TXMLTipoType> tipo;
};

class TXMLCadastroType {
public:
    QString name;
    XmlCollection<TXMLOpcaoType> opcao;
};

class TXMLSistemaType {
public:
    QString name;
    QString properties;
    QString value;
    QString version;
    QString xmlns;          // the court's namespace URI
    QString xmlnsXsi;       // the namespace of the xsi prefix (the template root's `xsi`)
    QString schemaLocation; // written as xsi:schemaLocation
    XmlCollection<TXMLCadastroType> cadastro;
};

// The figure as the court reads it: rounded to four decimals, then to two, halves away from zero,
// a dot as the decimal separator, no thousands separator ("1234.50", "0.00", "-12.50").
QString formatAmount(double figure);
// Rounds as formatAmount does and returns the number (the revenue budget split uses it).
double roundAmount(double figure);
// A figure the court's file may hold: finite and below 10^15 in magnitude. No municipal figure comes
// near that, the database's money columns hold less, and beyond it the written digits are noise.
bool isAmount(double figure);

// The whole document as the court receives it: XML 1.0 in ISO-8859-1 (other characters as numeric
// references), one element per line indented two blanks per level, attributes in the fixed order,
// CR LF line ends, no byte-order mark.
QByteArray serializeDocument(const TXMLSistemaType &root);

} // namespace orbqz
