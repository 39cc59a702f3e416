/*
 * Picks the prepared answer for a chat message. A message with a file goes straight to fileReply;
 * otherwise chooseTopic splits the text into folded words, adds up the weights of the keywords
 * found for each topic and keeps the highest sum, and replyForTopic turns that topic into its
 * text. Matching works on whole words in order, not on substrings. The table is constant, so the
 * same message always gets the same answer.
 */
#include "tools/demo-server/ReplyChooser.h"

#include "tools/demo-server/FileReply.h"
#include "tools/demo-server/replies/StudyReplies.h"

#include <QList>
#include <QStringList>
#include <array>

namespace noravi::demo {

namespace {

// A keyword is one or more words; a word ending in "*" matches any word that begins with it. Keywords
// are written without accents and in lower case, as the message is compared after folding both.
struct Keyword {
    // Points at a string literal and owns nothing; the text must outlive the table.
    const char* words;
    int weight;
};

struct TopicKeywords {
    ReplyTopic topic;
    QList<Keyword> keywords;
};

// Table order breaks ties. The dashboard's prompts name their subject, which carries the most weight,
// so a prompt is never pulled away by a word that two subjects share.
const std::array<TopicKeywords, 9>& topicTable() {
    static const std::array<TopicKeywords, 9> table{{
        {ReplyTopic::CellBiology,
         {{"biologia celular", 6},
          {"celul*", 1},
          {"membrana*", 1},
          {"mitocondri*", 1},
          {"organel*", 1},
          {"ribosom*", 1},
          {"citoesqueleto", 1},
          {"nernst", 2},
          {"goldman", 2},
          {"potencial* de membrana", 2},
          {"potencial* de reposo", 2},
          {"mitosis", 1},
          {"apoptosis", 1},
          {"endocitosis", 1},
          {"atpasa", 1}}},
        {ReplyTopic::Histology,
         {{"histologi*", 6},
          {"tejido*", 1},
          {"epiteli*", 1},
          {"conectivo", 1},
          {"cartilago", 1},
          {"microscop*", 1},
          {"tincion*", 1},
          {"hematoxilina", 1},
          {"glandula*", 1},
          {"alveol*", 1},
          {"neumocito*", 2}}},
        {ReplyTopic::Embryology,
         {{"embriologi*", 6},
          {"embrion*", 2},
          {"desarrollo", 1},
          {"gastrulacion", 2},
          {"neurulacion", 2},
          {"somita*", 1},
          {"placenta*", 1},
          {"fecundacion", 1},
          {"gestacion*", 1},
          {"gestacional", 1},
          {"organogenesis", 1},
          {"tubo neural", 2},
          {"hcg", 1},
          {"naegele", 2}}},
        {ReplyTopic::Genetics,
         {{"genetic*", 6},
          {"herencia", 2},
          {"hereditari*", 1},
          {"gen", 1},
          {"genes", 1},
          {"alelo*", 1},
          {"hardy", 2},
          {"weinberg", 2},
          {"mendel*", 1},
          {"mutacion*", 1},
          {"cromosom*", 1},
          {"autosomic*", 1},
          {"recesiv*", 1},
          {"dominante*", 1},
          {"portador*", 1},
          {"adn", 1},
          {"cariotipo", 1},
          {"penetrancia", 1},
          {"fibrosis quistica", 2}}},
        {ReplyTopic::Anatomy,
         {{"anatomi*", 6},
          {"hueso*", 1},
          {"muscul*", 1},
          {"arteria*", 1},
          {"vena*", 1},
          {"nervio*", 1},
          {"plexo*", 1},
          {"coronari*", 2},
          {"irrigacion", 1},
          {"inervacion", 1},
          {"articulacion*", 1},
          {"corazon", 1}}},
        {ReplyTopic::InternalMedicine,
         {{"medicina interna", 6},
          {"razonamiento*", 2},
          {"diagnostico* diferencial*", 2},
          {"acido base", 2},
          {"gasometria*", 2},
          {"anion gap", 2},
          {"brecha anionica", 2},
          {"acidosis", 1},
          {"alcalosis", 1},
          {"cetoacidosis", 2},
          {"henderson", 1},
          {"hasselbalch", 1}}},
        {ReplyTopic::ClinicalCase,
         {{"caso* clinico*", 7},
          {"paciente*", 1},
          {"signos", 1},
          {"sintomas", 1},
          {"laboratorio", 1},
          {"fisiopatologi*", 1},
          {"oliguria", 1},
          {"insuficiencia renal", 1},
          {"injuria renal", 1}}},
        {ReplyTopic::Practice,
         {{"preguntas progresivas", 6},
          {"practic*", 1},
          {"pregunta*", 2},
          {"cuestionario*", 2},
          {"examen*", 2},
          {"evaluame", 2},
          {"autoevaluacion", 2},
          {"simulacro*", 2},
          {"quiz", 2}}},
        {ReplyTopic::Comparison,
         {{"compar*", 3}, {"diferencia*", 2}, {"versus", 2}, {"vs", 2}, {"diferenciar", 2}}},
    }};
    return table;
}

// Decomposition splits "í" into "i" and a combining accent, and the accent is then dropped. The
// same happens to "ñ", so a keyword for "riñón" would have to be written "rinon".
QString withoutAccents(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            result.append(c);
    }
    return result;
}

QStringList wordsOf(const QString& text) {
    QStringList words;
    QString current;
    for (const QChar c : withoutAccents(text).toCaseFolded()) {
        // Everything that is not a letter or a digit separates words, so "ácido-base" becomes
        // "acido" and "base" and meets the keyword "acido base".
        if (c.isLetterOrNumber()) {
            current.append(c);
        } else if (!current.isEmpty()) {
            words.append(current);
            current.clear();
        }
    }
    // A message that ends in a letter or digit has no separator to close its last word, so it is
    // added here.
    if (!current.isEmpty())
        words.append(current);
    return words;
}

// The star counts only at the end of the pattern: "celul*" accepts "celula" and "celular". Without
// it the word must be equal, which keeps "general" from matching "gen".
bool wordMatches(const QString& word, const QString& pattern) {
    if (pattern.endsWith(u'*'))
        return word.startsWith(QStringView(pattern).chopped(1));
    return word == pattern;
}

// Whether the keyword's words occur one after another somewhere in the message.
bool containsKeyword(const QStringList& words, const QStringList& keyword) {
    // The bound keeps start + k inside the list, and a keyword longer than the message never
    // enters the loop. For "el acido base" the keyword "acido base" fails at 0 and matches at 1.
    for (qsizetype start = 0; start + keyword.size() <= words.size(); ++start) {
        bool all = true;
        for (qsizetype k = 0; k < keyword.size() && all; ++k)
            all = wordMatches(words[start + k], keyword[k]);
        if (all)
            return true;
    }
    return false;
}

} // namespace

ReplyTopic chooseTopic(const QString& message) {
    const QStringList words = wordsOf(message);
    ReplyTopic best = ReplyTopic::General;
    int bestScore = 0;
    for (const auto& entry : topicTable()) {
        int score = 0;
        for (const Keyword& keyword : entry.keywords) {
            const QStringList parts = QString::fromLatin1(keyword.words).split(u' ', Qt::SkipEmptyParts);
            // A keyword counts once however often it occurs. "Biología celular: la membrana" gives
            // CellBiology 6 + 1 + 1 = 8, from "biologia celular", "celul*" and "membrana*".
            if (containsKeyword(words, parts))
                score += keyword.weight;
        }
        // The strict comparison leaves a tie with the earlier row, and a score of 0 never replaces
        // General.
        if (score > bestScore) {
            best = entry.topic;
            bestScore = score;
        }
    }
    return best;
}

QString replyForTopic(ReplyTopic topic) {
    // Having no default lets the compiler warn when a new topic lacks a case. The return after the
    // switch covers values outside the enumerators.
    switch (topic) {
    case ReplyTopic::CellBiology:
        return cellBiologyReply();
    case ReplyTopic::Histology:
        return histologyReply();
    case ReplyTopic::Embryology:
        return embryologyReply();
    case ReplyTopic::Genetics:
        return geneticsReply();
    case ReplyTopic::Anatomy:
        return anatomyReply();
    case ReplyTopic::InternalMedicine:
        return internalMedicineReply();
    case ReplyTopic::ClinicalCase:
        return clinicalCaseReply();
    case ReplyTopic::Practice:
        return practiceReply();
    case ReplyTopic::Comparison:
        return comparisonReply();
    case ReplyTopic::General:
        return generalReply();
    }
    return generalReply();
}

QString chooseReply(const QString& message, const std::optional<FileInfo>& file) {
    // The file wins over the text: the message is not looked at when one is attached.
    if (file)
        return fileReply(*file);
    return replyForTopic(chooseTopic(message));
}

} // namespace noravi::demo
