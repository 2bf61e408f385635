/*
 * Compiles a filter text into a tree of nodes that tests rows of field values. tokenize scans the
 * text, and Parser builds an Ast in which AND and OR are flat lists and nesting depth is limited.
 * Compiler binds field names to column indexes without regard to case, prepares each constant once
 * through makeConstant, and turns runs of equalities and IN lists into hash-set tests. At
 * evaluation, each field is read as a Val and compared through compare, where a null on either
 * side makes every comparison false. Every error throws FilterError with a one-based position, and
 * a blank text accepts every row.
 */
#include "shell/filterexpression.h"

#include "shell/fieldvalue.h"

#include <QSet>

#include <algorithm>
#include <cmath>

#include <unordered_map>
#include <unordered_set>

namespace orbqz {

namespace {

// Nesting of parentheses and NOT beyond this is refused, so that parsing and evaluation never
// recurse deeply; long AND/OR chains are flat lists and do not count.
constexpr int kMaxDepth = 200;
// OR-ed equalities of one field against this many constants or more become a hash-set test.
constexpr int kSetThreshold = 4;

enum class CompOp { Eq, Ne, Lt, Gt, Le, Ge };

// pos is the index of the token's first character, used in error messages. text holds an
// identifier, a quoted text with doubled quotes collapsed, a number's characters or a sign. number
// is filled only for Number tokens and op only for Op tokens.
struct Token {
    enum Type { End, Ident, Text, Number, Sign, LParen, RParen, Comma, Op, And, Or, Not, Is, Null, Like, In, True, False };
    Type type = End;
    QString text;
    double number = 0;
    CompOp op = CompOp::Eq;
    int pos = 0;
};

// Positions are shown one-based, so a fault at index 0 is reported as position 1.
[[noreturn]] void fail(const QString &expression, int pos, const QString &reason)
{
    // One arg() call: a "%1" typed in the expression is shown as typed.
    throw FilterError(QStringLiteral("Filtro inválido \"%1\": %2 (posição %3).").arg(expression, reason, QString::number(pos + 1)),
                      pos + 1);
}

// Scans left to right, skipping blanks, and always ends the list with an End token whose position
// is the text's length. The parser can therefore always peek one token ahead without running off
// the vector.
std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (true) {
        while (i < n && s[i].isSpace())
            ++i;
        Token t;
        t.pos = int(i);
        if (i >= n) {
            tokens.push_back(t);
            return tokens;
        }
        const QChar c = s[i];
        if (c == u'(' || c == u')' || c == u',') {
            t.type = c == u'(' ? Token::LParen : c == u')' ? Token::RParen : Token::Comma;
            ++i;
        } else if (c == u'=') {
            t.type = Token::Op;
            t.op = CompOp::Eq;
            ++i;
        } else if (c == u'<' || c == u'>' || c == u'!') {
            // Two-character operators are matched first: "<>" and "!=" both give Ne, and then come
            // "<=" and ">="; a '!' not followed by '=' is refused.
            const QChar next = i + 1 < n ? s[i + 1] : QChar();
            t.type = Token::Op;
            if (c == u'<' && next == u'>') {
                t.op = CompOp::Ne;
                i += 2;
            } else if (c == u'!' && next == u'=') {
                t.op = CompOp::Ne;
                i += 2;
            } else if (c == u'!') {
                fail(s, int(i), QStringLiteral("caractere inesperado '!'"));
            } else if (next == u'=') {
                t.op = c == u'<' ? CompOp::Le : CompOp::Ge;
                i += 2;
            } else {
                t.op = c == u'<' ? CompOp::Lt : CompOp::Gt;
                ++i;
            }
        } else if (c == u'\'') {
            // Inside a quoted text a doubled quote stands for one quote, so 'it''s' reads as it's.
            // An unclosed text fails at the position of its opening quote.
            t.type = Token::Text;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        t.text.append(u'\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                t.text.append(s[i++]);
            }
            if (!closed)
                fail(s, t.pos, QStringLiteral("texto sem aspas de fechamento"));
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            const qsizetype start = i;
            while (i < n && s[i].isDigit())
                ++i;
            if (i < n && s[i] == u'.') {
                ++i;
                while (i < n && s[i].isDigit())
                    ++i;
            }
            if (i < n && (s[i].isLetter() || s[i] == u'_' || s[i] == u'.'))
                fail(s, int(i), QStringLiteral("número malformado"));
            t.type = Token::Number;
            t.text = s.mid(start, i - start);
            // parseNumber also refuses texts longer than 400 characters.
            if (!fieldvalue::parseNumber(t.text, &t.number))
                fail(s, int(start), QStringLiteral("número malformado"));
        } else if (c == u'-' || c == u'+') {
            t.type = Token::Sign;
            t.text = QString(c);
            ++i;
        } else if (c == u'[') {
            // A bracketed name may hold blanks or keyword-like words. It ends at the first ']' and
            // is trimmed, so "[ ]" is refused as empty.
            const qsizetype close = s.indexOf(u']', i + 1);
            if (close < 0)
                fail(s, int(i), QStringLiteral("nome de campo sem ']'"));
            t.type = Token::Ident;
            t.text = s.mid(i + 1, close - i - 1).trimmed();
            if (t.text.isEmpty())
                fail(s, int(i), QStringLiteral("nome de campo vazio"));
            i = close + 1;
        } else if (c.isLetter() || c == u'_') {
            const qsizetype start = i;
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_'))
                ++i;
            t.text = s.mid(start, i - start);
            // Keywords match in any case. The size check skips the lookup for words longer than
            // five characters, the length of FALSE, the longest keyword.
            static const std::unordered_map<QString, Token::Type> keywords{
                {QStringLiteral("AND"), Token::And},   {QStringLiteral("OR"), Token::Or},
                {QStringLiteral("NOT"), Token::Not},   {QStringLiteral("IS"), Token::Is},
                {QStringLiteral("NULL"), Token::Null}, {QStringLiteral("LIKE"), Token::Like},
                {QStringLiteral("IN"), Token::In},     {QStringLiteral("TRUE"), Token::True},
                {QStringLiteral("FALSE"), Token::False}};
            auto k = t.text.size() <= 5 ? keywords.find(t.text.toUpper()) : keywords.end();
            t.type = k == keywords.end() ? Token::Ident : k->second;
        } else {
            fail(s, int(i), QStringLiteral("caractere inesperado '%1'").arg(c));
        }
        tokens.push_back(std::move(t));
    }
}

// --- syntax tree, before the field names are bound

struct Operand {
    // kind says which member carries the value; pos is kept so that binding errors raised after
    // parsing can still point into the text.
    enum Kind { Field, Text, Number, Bool } kind = Number;
    QString text; // field name or text constant
    double number = 0;
    bool boolean = false;
    int pos = 0;
};

// Or and And keep two or more kids as a flat list, and Not has one kid. Compare uses a, op and b;
// IsNull uses a and negate; Like uses a and the text of b as its pattern; In uses a, list and
// negate.
struct Ast {
    enum Kind { Or, And, Not, Compare, IsNull, Like, In } kind = Compare;
    std::vector<std::unique_ptr<Ast>> kids;
    Operand a, b;
    CompOp op = CompOp::Eq;
    bool negate = false;
    std::vector<Operand> list;
    int pos = 0;
};

// Recursive descent over the token list, where NOT binds tighter than AND and AND tighter than OR.
// Only parentheses and NOT raise the depth passed down.
class Parser {
public:
    explicit Parser(const QString &text) : m_text(text), m_tokens(tokenize(text)) {}

    std::unique_ptr<Ast> parse()
    {
        // A text with no tokens gives a null tree, which FilterExpression takes as accepting every
        // row.
        if (peek().type == Token::End)
            return nullptr;
        auto root = parseOr(0);
        // Leftover tokens mean the expression stopped early, as in "A=1 B=2" or a stray ')'.
        if (peek().type != Token::End)
            fail(m_text, peek().pos, peek().type == Token::RParen ? QStringLiteral("')' sem '(' correspondente")
                                                                   : QStringLiteral("esperado AND ou OR"));
        return root;
    }

private:
    // peek stays in bounds because End is the last token and is consumed only by parseOperand,
    // which then throws.
    const Token &peek() const { return m_tokens[m_next]; }
    const Token &take() { return m_tokens[m_next++]; }

    // "A OR B OR C" becomes one Or node with three kids, built in a loop rather than by recursion,
    // so long chains never deepen the stack. A lone operand comes back unwrapped.
    std::unique_ptr<Ast> parseOr(int depth)
    {
        auto first = parseAnd(depth);
        if (peek().type != Token::Or)
            return first;
        auto node = std::make_unique<Ast>();
        node->kind = Ast::Or;
        node->pos = first->pos;
        node->kids.push_back(std::move(first));
        while (peek().type == Token::Or) {
            take();
            node->kids.push_back(parseAnd(depth));
        }
        return node;
    }

    std::unique_ptr<Ast> parseAnd(int depth)
    {
        auto first = parseUnary(depth);
        if (peek().type != Token::And)
            return first;
        auto node = std::make_unique<Ast>();
        node->kind = Ast::And;
        node->pos = first->pos;
        node->kids.push_back(std::move(first));
        while (peek().type == Token::And) {
            take();
            node->kids.push_back(parseUnary(depth));
        }
        return node;
    }

    // Called at each NOT and '(' with the depth before entering it: 200 nested levels pass, and
    // the 201st throws.
    void checkDepth(int depth, int pos) const
    {
        if (depth >= kMaxDepth)
            fail(m_text, pos, QStringLiteral("expressão aninhada demais"));
    }

    std::unique_ptr<Ast> parseUnary(int depth)
    {
        if (peek().type == Token::Not) {
            const int pos = take().pos;
            checkDepth(depth, pos);
            auto node = std::make_unique<Ast>();
            node->kind = Ast::Not;
            node->pos = pos;
            node->kids.push_back(parseUnary(depth + 1));
            return node;
        }
        // Parentheses leave no node of their own; the inner tree is returned as it is.
        if (peek().type == Token::LParen) {
            const int pos = take().pos;
            checkDepth(depth, pos);
            auto inner = parseOr(depth + 1);
            if (peek().type != Token::RParen)
                fail(m_text, peek().pos, QStringLiteral("esperado ')'"));
            take();
            return inner;
        }
        return parseComparison();
    }

    // A sign must be followed directly by a number token and folds into it, so "- 5" gives -5 and
    // "-A" is refused.
    Operand parseOperand()
    {
        const Token &t = take();
        Operand o;
        o.pos = t.pos;
        switch (t.type) {
        case Token::Ident:
            o.kind = Operand::Field;
            o.text = t.text;
            return o;
        case Token::Text:
            o.kind = Operand::Text;
            o.text = t.text;
            return o;
        case Token::Number:
            o.kind = Operand::Number;
            o.number = t.number;
            return o;
        case Token::Sign: {
            if (peek().type != Token::Number)
                fail(m_text, peek().pos, QStringLiteral("esperado número após o sinal"));
            o.kind = Operand::Number;
            o.number = take().number * (t.text == u"-" ? -1 : 1);
            return o;
        }
        case Token::True:
        case Token::False:
            o.kind = Operand::Bool;
            o.boolean = t.type == Token::True;
            return o;
        case Token::End:
            fail(m_text, t.pos, QStringLiteral("fim inesperado da expressão"));
        default:
            fail(m_text, t.pos, QStringLiteral("esperado campo ou valor"));
        }
    }

    // Reads the left operand first and then picks the form by the next token: an operator, IS
    // [NOT] NULL, [NOT] LIKE or [NOT] IN. IS NULL and IN need a field on the left. LIKE accepts a
    // constant on the left but needs a quoted text on the right.
    std::unique_ptr<Ast> parseComparison()
    {
        auto node = std::make_unique<Ast>();
        node->pos = peek().pos;
        node->a = parseOperand();
        const Token &t = peek();
        if (t.type == Token::Op) {
            take();
            node->kind = Ast::Compare;
            // t is a reference into m_tokens and take only moves the index, so t stays valid after
            // take.
            node->op = t.op;
            node->b = parseOperand();
            return node;
        }
        if (t.type == Token::Is) {
            take();
            node->kind = Ast::IsNull;
            if (peek().type == Token::Not) {
                take();
                node->negate = true;
            }
            if (peek().type != Token::Null)
                fail(m_text, peek().pos, QStringLiteral("esperado NULL"));
            take();
            requireField(node->a);
            return node;
        }
        if (t.type == Token::Not) {
            take();
            node->negate = true;
            if (peek().type != Token::Like && peek().type != Token::In)
                fail(m_text, peek().pos, QStringLiteral("esperado LIKE ou IN"));
        }
        if (peek().type == Token::Like) {
            take();
            node->kind = Ast::Like;
            node->b = parseOperand();
            if (node->b.kind != Operand::Text)
                fail(m_text, node->b.pos, QStringLiteral("LIKE exige um texto entre aspas"));
            return node;
        }
        if (peek().type == Token::In) {
            take();
            node->kind = Ast::In;
            requireField(node->a);
            if (peek().type != Token::LParen)
                fail(m_text, peek().pos, QStringLiteral("esperado '('"));
            take();
            while (true) {
                Operand item = parseOperand();
                // IN lists hold only constants: numbers, signed numbers, texts and TRUE/FALSE. An
                // empty list "()" fails because ')' is not a value.
                if (item.kind == Operand::Field)
                    fail(m_text, item.pos, QStringLiteral("esperado valor constante"));
                node->list.push_back(item);
                if (peek().type == Token::Comma) {
                    take();
                    continue;
                }
                if (peek().type != Token::RParen)
                    fail(m_text, peek().pos, QStringLiteral("esperado ',' ou ')'"));
                take();
                break;
            }
            return node;
        }
        if (t.type == Token::End)
            fail(m_text, t.pos, QStringLiteral("fim inesperado da expressão"));
        fail(m_text, t.pos, QStringLiteral("esperado operador de comparação"));
    }

    void requireField(const Operand &o) const
    {
        if (o.kind != Operand::Field)
            fail(m_text, o.pos, QStringLiteral("esperado nome de campo"));
    }

    const QString &m_text;
    std::vector<Token> m_tokens;
    size_t m_next = 0;
};

// --- evaluation

QStringView rtrimmed(QStringView s)
{
    // Drops trailing blanks only, so a padded value "AB  " compares equal to 'AB'; leading blanks
    // and tabs stay.
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

// Milliseconds in one day, used to fold a date and a time into a single ordered number.
constexpr qint64 kMsPerDay = 86400000;

// One side of a comparison, read from a row or a constant.
struct Val {
    // text may point into the row's own QString or into own, so a Val is meant to be built and
    // compared inside one eval while the row stays alive.
    enum Type { Null, Num, Text, Bool, Stamp, TimeOfDay } type = Null;
    double num = 0;
    QStringView text;
    bool boolean = false;
    // Example: Julian day J at 06:00 reads as J * 86400000 + 21600000.
    qint64 ms = 0; // Stamp: Julian day * ms per day + ms of the day; TimeOfDay: ms of the day
    QString own;   // backs `text` when it had to be built
};

// A constant with every reading of it prepared once.
struct Constant {
    // A quoted constant is also read in advance as a number, a date-time, a time and a boolean,
    // each with its own flag, so no per-row parsing is needed whatever the field's kind. Number
    // and TRUE/FALSE constants use only val.
    Val val;
    QString text;
    bool isNumber = false;
    double number = 0;
    bool isStamp = false;
    qint64 stamp = 0;
    bool isTime = false;
    qint64 time = 0;
    bool isBool = false;
    bool boolean = false;
};

Constant makeConstant(const Operand &o)
{
    Constant c;
    switch (o.kind) {
    case Operand::Number:
        c.val.type = Val::Num;
        c.val.num = o.number;
        break;
    case Operand::Bool:
        c.val.type = Val::Bool;
        c.val.boolean = o.boolean;
        break;
    default: {
        // Trailing blanks are trimmed as field texts are, so the constant 'AB ' equals a field
        // holding "AB".
        c.text = rtrimmed(o.text).toString();
        c.isNumber = fieldvalue::parseNumber(c.text, &c.number);
        QDateTime dt;
        if (fieldvalue::parseDateTimeText(c.text, &dt)) {
            c.isStamp = true;
            // Folded the same way as readField folds DateTime fields, so both sides order on one
            // scale.
            c.stamp = dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay();
        }
        QTime t;
        if (fieldvalue::parseTimeText(c.text, &t)) {
            c.isTime = true;
            c.time = t.msecsSinceStartOfDay();
        }
        const QString upper = c.text.toUpper();
        // Only the words TRUE and FALSE count, in any case; unlike field conversion, '1' or 'S' do
        // not.
        if (upper == u"TRUE" || upper == u"FALSE") {
            c.isBool = true;
            c.boolean = upper == u"TRUE";
        }
        c.val.type = Val::Text;
        break;
    }
    }
    return c;
}

// field is the column index and kind its FieldKind; a field of -1 means the constant is used
// instead.
struct BoundOperand {
    int field = -1; // -1: constant
    FieldKind kind = FieldKind::String;
    Constant constant;
};

void readField(const BoundOperand &o, const std::vector<QVariant> &row, Val &v)
{
    // Reads the row's value as a Val by the field's declared kind rather than by the QVariant's
    // type: numeric kinds become doubles, dates and date-times become stamps in milliseconds,
    // times become milliseconds of the day, and text is right-trimmed. Nested fields read as null.
    const QVariant &q = row[size_t(o.field)];
    if (q.isNull()) {
        v.type = Val::Null;
        return;
    }
    switch (o.kind) {
    case FieldKind::String:
    case FieldKind::Blob:
        v.type = Val::Text;
        if (q.typeId() == QMetaType::QString) {
            // For a QString the view points straight into the row's data without a copy; other
            // types are converted into own first.
            v.text = rtrimmed(*static_cast<const QString *>(q.constData()));
        } else {
            v.own = q.typeId() == QMetaType::QByteArray ? QString::fromUtf8(q.toByteArray()) : q.toString();
            v.text = rtrimmed(v.own);
        }
        return;
    case FieldKind::Int16:
    case FieldKind::Int32:
    case FieldKind::Int64:
    case FieldKind::Float:
        v.type = Val::Num;
        v.num = q.toDouble();
        return;
    case FieldKind::Boolean:
        v.type = Val::Bool;
        v.boolean = q.toBool();
        return;
    case FieldKind::Date:
        v.type = Val::Stamp;
        // A Date reads as midnight of its day, so it equals a text constant only when that text
        // has no time or a time of 00:00.
        v.ms = q.toDate().toJulianDay() * kMsPerDay;
        return;
    case FieldKind::DateTime: {
        const QDateTime dt = q.toDateTime();
        v.type = Val::Stamp;
        v.ms = dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay();
        return;
    }
    case FieldKind::Time:
        v.type = Val::TimeOfDay;
        v.ms = q.toTime().msecsSinceStartOfDay();
        return;
    case FieldKind::Nested:
        v.type = Val::Null;
        return;
    }
}

// Unequal stands for values that cannot be ordered against each other, such as a number and a text
// that is not a number; only <> holds for it. Null holds for no operator.
enum class Outcome { Less, Equal, Greater, Unequal, Null };

template <typename T>
Outcome order(T a, T b)
{
    return a < b ? Outcome::Less : b < a ? Outcome::Greater : Outcome::Equal;
}

// A NaN equals no number, itself included, and is neither less nor greater: only "<>" holds.
Outcome order(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return Outcome::Unequal;
    return order<double>(a, b);
}

// Used where compareWithText was called with the text on the right although it came on the left.
Outcome swapped(Outcome o)
{
    return o == Outcome::Less ? Outcome::Greater : o == Outcome::Greater ? Outcome::Less : o;
}

// A text side read as another type; for a constant the reading was prepared once.
bool textAsNumber(const Val &v, const Constant *c, double *out)
{
    // A field's text has no Constant and is parsed on each call.
    if (c) {
        *out = c->number;
        return c->isNumber;
    }
    return fieldvalue::parseNumber(v.text, out);
}

// other is the side that is not text, and its type decides how the text is read; the result orders
// other against the text. A text that cannot be read as that type gives Unequal, so on a numeric
// field "A = 'x'" is false and "A <> 'x'" true.
Outcome compareWithText(const Val &other, const Val &text, const Constant *textConstant)
{
    switch (other.type) {
    case Val::Num: {
        double d = 0;
        return textAsNumber(text, textConstant, &d) ? order(other.num, d) : Outcome::Unequal;
    }
    case Val::Bool: {
        // Only the words TRUE and FALSE, in any case, read as booleans, and false orders before
        // true.
        const QString upper = textConstant ? QString() : text.text.toString().toUpper();
        bool isBool = textConstant ? textConstant->isBool : (upper == u"TRUE" || upper == u"FALSE");
        bool b = textConstant ? textConstant->boolean : upper == u"TRUE";
        return isBool ? order(int(other.boolean), int(b)) : Outcome::Unequal;
    }
    case Val::Stamp: {
        qint64 ms = 0;
        bool ok = false;
        if (textConstant) {
            ok = textConstant->isStamp;
            ms = textConstant->stamp;
        } else {
            QDateTime dt;
            ok = fieldvalue::parseDateTimeText(text.text, &dt);
            ms = ok ? dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay() : 0;
        }
        return ok ? order(other.ms, ms) : Outcome::Unequal;
    }
    case Val::TimeOfDay: {
        qint64 ms = 0;
        bool ok = false;
        if (textConstant) {
            ok = textConstant->isTime;
            ms = textConstant->time;
        } else {
            QTime t;
            ok = fieldvalue::parseTimeText(text.text, &t);
            ms = ok ? t.msecsSinceStartOfDay() : 0;
        }
        return ok ? order(other.ms, ms) : Outcome::Unequal;
    }
    default:
        return Outcome::Unequal;
    }
}

// The order of checks matters: null first, then text against text, then text against any other
// type read as that type, then numbers, booleans, and stamps or times of the same type. Any mix
// left over, such as a date against a number, is Unequal.
Outcome compare(const Val &a, const Constant *ac, const Val &b, const Constant *bc)
{
    if (a.type == Val::Null || b.type == Val::Null)
        return Outcome::Null;
    if (a.type == Val::Text && b.type == Val::Text) {
        // Compares code units with case, so 'a' sorts after 'B'.
        const int c = a.text.compare(b.text);
        return c < 0 ? Outcome::Less : c > 0 ? Outcome::Greater : Outcome::Equal;
    }
    if (b.type == Val::Text)
        return compareWithText(a, b, bc);
    if (a.type == Val::Text)
        return swapped(compareWithText(b, a, ac));
    if (a.type == Val::Num && b.type == Val::Num)
        return order(a.num, b.num);
    if (a.type == Val::Bool || b.type == Val::Bool) {
        if (a.type == Val::Bool && b.type == Val::Bool)
            return order(int(a.boolean), int(b.boolean));
        // A boolean against a number reads the number as true when it is nonzero, so TRUE = 5 and
        // FALSE = 0 both hold. A NaN or a non-number, such as a date, gives Unequal.
        const Val &n = a.type == Val::Num ? a : b;
        if (n.type != Val::Num || std::isnan(n.num))
            return Outcome::Unequal;
        const bool nb = n.num != 0;
        return a.type == Val::Bool ? order(int(a.boolean), int(nb)) : order(int(nb), int(b.boolean));
    }
    if (a.type == b.type && (a.type == Val::Stamp || a.type == Val::TimeOfDay))
        return order(a.ms, b.ms);
    return Outcome::Unequal;
}

// Ne accepts Unequal, so <> holds between values that cannot be ordered, while no operator holds
// on Null.
bool holds(CompOp op, Outcome o)
{
    switch (op) {
    case CompOp::Eq:
        return o == Outcome::Equal;
    case CompOp::Ne:
        return o == Outcome::Less || o == Outcome::Greater || o == Outcome::Unequal;
    case CompOp::Lt:
        return o == Outcome::Less;
    case CompOp::Gt:
        return o == Outcome::Greater;
    case CompOp::Le:
        return o == Outcome::Less || o == Outcome::Equal;
    case CompOp::Ge:
        return o == Outcome::Greater || o == Outcome::Equal;
    }
    return false;
}

// SQL LIKE: '%' any run of characters, '_' any one character; with case.
bool likeMatch(QStringView text, QStringView pattern)
{
    // Matches greedily and backtracks to the last '%': on a mismatch the pattern restarts just
    // after that '%', which then takes one more text character. Example: text "xab" with pattern
    // "%b" retries from t=1 and then t=2, where 'b' matches, and succeeds.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'_' || (pattern[p] != u'%' && pattern[p] == text[t]))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing '%' match an empty rest, so "ab%" accepts "ab".
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

double setKey(double d)
{
    return d == 0 ? 0.0 : d; // -0 and 0 are one key
}

} // namespace

// A row is one QVariant per field, indexed as the field list given to the constructor.
struct FilterExpression::Node {
    virtual ~Node() = default;
    virtual bool eval(const std::vector<QVariant> &row) const = 0;
};

namespace {

using NodePtr = std::unique_ptr<FilterExpression::Node>;

// Stops at the first kid that holds; AllOf likewise stops at the first kid that fails.
struct AnyOf : FilterExpression::Node {
    std::vector<NodePtr> kids;
    bool eval(const std::vector<QVariant> &row) const override
    {
        for (const auto &k : kids)
            if (k->eval(row))
                return true;
        return false;
    }
};

struct AllOf : FilterExpression::Node {
    std::vector<NodePtr> kids;
    bool eval(const std::vector<QVariant> &row) const override
    {
        for (const auto &k : kids)
            if (!k->eval(row))
                return false;
        return true;
    }
};

struct Negation : FilterExpression::Node {
    NodePtr kid;
    bool eval(const std::vector<QVariant> &row) const override { return !kid->eval(row); }
};

struct Comparison : FilterExpression::Node {
    BoundOperand a, b;
    CompOp op = CompOp::Eq;
    bool eval(const std::vector<QVariant> &row) const override
    {
        // Fresh Vals are built on each call; a constant operand only copies its prepared value.
        Val va, vb;
        const Constant *ca = read(a, row, va);
        const Constant *cb = read(b, row, vb);
        return holds(op, compare(va, ca, vb, cb));
    }

    // The operand's value; the constant behind it, if it is one.
    static const Constant *read(const BoundOperand &o, const std::vector<QVariant> &row, Val &v)
    {
        // For a quoted constant, v.text views the trimmed copy in Constant rather than the
        // operand's raw text.
        if (o.field >= 0) {
            readField(o, row, v);
            return nullptr;
        }
        v.type = o.constant.val.type;
        v.num = o.constant.val.num;
        v.boolean = o.constant.val.boolean;
        v.text = o.constant.text;
        return &o.constant;
    }
};

struct NullTest : FilterExpression::Node {
    int field = 0;
    bool negate = false;
    // Tests the QVariant itself, so an empty text is not null here.
    bool eval(const std::vector<QVariant> &row) const override { return row[size_t(field)].isNull() != negate; }
};

struct LikeTest : FilterExpression::Node {
    BoundOperand a;
    QString pattern;
    bool negate = false;
    // A null field never matches, not even under NOT LIKE. A field that is not text is matched
    // against its display text, so dates match as dd/MM/yyyy and numbers in plain form.
    bool eval(const std::vector<QVariant> &row) const override
    {
        Val v;
        if (a.field >= 0) {
            readField(a, row, v);
            if (v.type == Val::Null)
                return false;
            if (v.type != Val::Text) {
                v.own = fieldvalue::displayText(FieldDef(), row[size_t(a.field)]);
                v.text = v.own;
            }
        } else {
            // A constant on the left is matched through Constant::text, which makeConstant fills
            // only for quoted texts.
            v.text = a.constant.text;
        }
        return likeMatch(v.text, pattern) != negate;
    }
};

// Equality of one text or numeric field against a set of constants, as OR-ed comparisons would test it.
struct SetTest : FilterExpression::Node {
    // textField picks the lookup: a text field is looked up in texts and then, read as a number,
    // in numbers; a numeric field is looked up only in numbers, by its double value.
    int field = 0;
    bool textField = false;
    bool negate = false;
    QSet<QString> texts;
    std::unordered_set<double> numbers;

    void add(const Constant &c)
    {
        // A number constant always goes to numbers. A quoted constant goes to texts for a text
        // field, or to numbers for a numeric field when it reads as a number; otherwise it is
        // dropped, because '=' with it could never hold. Example: on a numeric field, '3,5' adds
        // 3.5 and 'x' adds nothing.
        if (c.val.type == Val::Num)
            numbers.insert(setKey(c.val.num));
        else if (c.val.type == Val::Text && textField)
            texts.insert(c.text);
        else if (c.val.type == Val::Text && c.isNumber)
            numbers.insert(setKey(c.number));
    }

    bool eval(const std::vector<QVariant> &row) const override
    {
        const QVariant &q = row[size_t(field)];
        if (q.isNull())
            return false;
        // A null never matches, not even under NOT IN, just as the AnyOf form adds a not-null
        // test.
        return contains(q) != negate;
    }

    bool contains(const QVariant &q) const
    {
        if (!textField)
            return numbers.count(setKey(q.toDouble())) > 0;
        QString own;
        QStringView text;
        if (q.typeId() == QMetaType::QString) {
            const QString &s = *static_cast<const QString *>(q.constData());
            text = rtrimmed(s);
            // When nothing was trimmed, the row's own QString is looked up without a copy; an
            // empty texts skips the lookup when the set holds only numbers.
            if (!texts.isEmpty() && texts.contains(text.size() == s.size() ? s : text.toString()))
                return true;
        } else {
            own = q.typeId() == QMetaType::QByteArray ? QString::fromUtf8(q.toByteArray()) : q.toString();
            text = rtrimmed(own);
            if (texts.contains(text.toString()))
                return true;
        }
        double d = 0;
        // Covers number constants against a text field: "07" matches the constant 7, as '=' would,
        // since text against a number is read as a number.
        return !numbers.empty() && fieldvalue::parseNumber(text, &d) && numbers.count(setKey(d)) > 0;
    }
};

class Compiler {
public:
    // Turns an Ast into nodes, binding each field name as it is met; m_used collects every bound
    // field, repeats included.
    Compiler(const QString &text, const std::vector<FieldDef> &fields) : m_text(text), m_fields(fields) {}

    NodePtr compile(const Ast &ast)
    {
        switch (ast.kind) {
        case Ast::Or:
            return compileOr(ast);
        case Ast::And: {
            auto node = std::make_unique<AllOf>();
            for (const auto &k : ast.kids)
                node->kids.push_back(compile(*k));
            return node;
        }
        case Ast::Not: {
            auto node = std::make_unique<Negation>();
            node->kid = compile(*ast.kids.front());
            return node;
        }
        case Ast::Compare: {
            auto node = std::make_unique<Comparison>();
            node->a = bind(ast.a);
            node->b = bind(ast.b);
            node->op = ast.op;
            return node;
        }
        case Ast::IsNull: {
            auto node = std::make_unique<NullTest>();
            node->field = bind(ast.a).field;
            node->negate = ast.negate;
            return node;
        }
        case Ast::Like: {
            auto node = std::make_unique<LikeTest>();
            node->a = bind(ast.a);
            node->pattern = ast.b.text;
            node->negate = ast.negate;
            return node;
        }
        case Ast::In:
            return compileIn(ast);
        }
        return nullptr;
    }

private:
    BoundOperand bind(const Operand &o) const
    {
        BoundOperand b;
        if (o.kind != Operand::Field) {
            b.constant = makeConstant(o);
            return b;
        }
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].name.compare(o.text, Qt::CaseInsensitive) == 0) {
                if (m_fields[i].kind == FieldKind::Nested)
                    fail(m_text, o.pos, QStringLiteral("o campo %1 é uma tabela aninhada").arg(o.text));
                b.field = int(i);
                b.kind = m_fields[i].kind;
                m_used.push_back(b.field);
                return b;
            }
        }
        fail(m_text, o.pos, QStringLiteral("campo %1 não encontrado").arg(o.text));
    }

    // Only text and numeric fields can go into a SetTest; other kinds keep one comparison per
    // item.
    static bool setFriendly(FieldKind kind) { return kind == FieldKind::String || fieldvalue::isNumericKind(kind); }

    NodePtr compileIn(const Ast &ast)
    {
        const BoundOperand field = bind(ast.a);
        // A set holds numbers and texts; with a boolean among the items each item is compared as
        // "=" would compare it (TRUE equals any number but 0).
        const bool withBoolean = std::any_of(ast.list.begin(), ast.list.end(),
                                             [](const Operand &item) { return item.kind == Operand::Bool; });
        if (setFriendly(field.kind) && !withBoolean) {
            auto node = std::make_unique<SetTest>();
            node->field = field.field;
            node->textField = field.kind == FieldKind::String;
            node->negate = ast.negate;
            for (const Operand &item : ast.list)
                node->add(makeConstant(item));
            return node;
        }
        // Otherwise IN becomes an OR of '=' comparisons, one per item. NOT IN wraps it with a
        // not-null test, so a null field fails both IN and NOT IN.
        auto any = std::make_unique<AnyOf>();
        for (const Operand &item : ast.list) {
            auto cmp = std::make_unique<Comparison>();
            cmp->a = field;
            cmp->b = bind(item);
            any->kids.push_back(std::move(cmp));
        }
        if (!ast.negate)
            return any;
        auto notNull = std::make_unique<NullTest>();
        notNull->field = field.field;
        notNull->negate = true;
        auto neg = std::make_unique<Negation>();
        neg->kid = std::move(any);
        auto all = std::make_unique<AllOf>();
        all->kids.push_back(std::move(notNull));
        all->kids.push_back(std::move(neg));
        return all;
    }

    // Equalities of one field against constants, however many, are tested in one hash lookup.
    NodePtr compileOr(const Ast &ast)
    {
        // Works in two passes. The first counts the equalities each field could group; the second
        // keeps the kids in order and sends each equality of a field with four or more into one
        // SetTest, placed where that field's first equality stood. Example: A=1 OR A=2 OR B=3 OR
        // A=4 OR A=5 gives a set for A holding 1, 2, 4 and 5, followed by B=3.
        std::unordered_map<int, std::vector<const Ast *>> byField;
        for (const auto &k : ast.kids) {
            int field = equalityField(*k);
            if (field >= 0)
                byField[field].push_back(k.get());
        }
        auto node = std::make_unique<AnyOf>();
        std::unordered_map<int, SetTest *> sets;
        for (const auto &k : ast.kids) {
            const int field = equalityField(*k);
            if (field < 0 || byField[field].size() < size_t(kSetThreshold)) {
                node->kids.push_back(compile(*k));
                continue;
            }
            auto found = sets.find(field);
            SetTest *set = found == sets.end() ? nullptr : found->second;
            if (!set) {
                auto created = std::make_unique<SetTest>();
                created->field = field;
                created->textField = m_fields[size_t(field)].kind == FieldKind::String;
                set = created.get();
                sets[field] = set;
                node->kids.push_back(std::move(created));
            }
            const Operand &constant = k->a.kind == Operand::Field ? k->b : k->a;
            set->add(makeConstant(constant));
        }
        // When grouping leaves a single node, for example because every kid joined one set, it is
        // returned without the AnyOf around it.
        if (node->kids.size() == 1)
            return std::move(node->kids.front());
        return node;
    }

    // The field of "FIELD = constant" (either way round) when a set can test it; -1 otherwise.
    int equalityField(const Ast &ast) const
    {
        // Only a field against a constant qualifies; a field against a field, a TRUE/FALSE
        // constant or a field of another kind gives -1. bind may already throw here for an unknown
        // field.
        if (ast.kind != Ast::Compare || ast.op != CompOp::Eq)
            return -1;
        const bool aField = ast.a.kind == Operand::Field, bField = ast.b.kind == Operand::Field;
        if (aField == bField)
            return -1;
        const BoundOperand field = bind(aField ? ast.a : ast.b);
        const Operand &constant = aField ? ast.b : ast.a;
        if (!setFriendly(field.kind) || constant.kind == Operand::Bool)
            return -1;
        return field.field;
    }

    const QString &m_text;
    const std::vector<FieldDef> &m_fields;

public:
    mutable std::vector<int> m_used; // the fields the expression reads
};

} // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(const FilterExpression &) = default;
FilterExpression &FilterExpression::operator=(const FilterExpression &) = default;

FilterExpression::FilterExpression(const QString &text, const std::vector<FieldDef> &fields) : m_text(text)
{
    std::unique_ptr<Ast> ast = Parser(m_text).parse();
    if (!ast)
        return;
    Compiler compiler(m_text, fields);
    m_root = compiler.compile(*ast);
    m_fieldsUsed = std::move(compiler.m_used);
    std::sort(m_fieldsUsed.begin(), m_fieldsUsed.end());
    m_fieldsUsed.erase(std::unique(m_fieldsUsed.begin(), m_fieldsUsed.end()), m_fieldsUsed.end());
}

void FilterExpression::checkSyntax(const QString &text)
{
    // Parses without binding names, so an unknown field passes here and fails only when compiled
    // against the fields.
    Parser(text).parse();
}

bool FilterExpression::accepts(const std::vector<QVariant> &row) const
{
    // With no tree, from a blank text, every row is accepted.
    return !m_root || m_root->eval(row);
}

} // namespace orbqz
