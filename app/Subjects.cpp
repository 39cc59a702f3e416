/*
 * Keeps the subject cards' content in one constant table, built on the first call and shared by
 * reference with every caller after that. The wording is Spanish, and the prompts are written in
 * the student's own voice.
 */
#include "app/Subjects.h"

namespace noravi {

const QList<SubjectData>& studySubjects() {
    // Values are matched to SubjectData's fields by position: title, subtitle, icon, prompt. All
    // four are strings, so two swapped values still compile. Where a prompt is split over several
    // literals they join with nothing between them, so the space before each break must stay.
    static const QList<SubjectData> subjects{
        {QStringLiteral("Biología Celular"), QStringLiteral("Célula y función"),
         QStringLiteral("bubble_chart"),
         QStringLiteral("Quiero estudiar Biología Celular. Explicame un tema de forma clara, integrada y con "
                        "nivel universitario.")},
        {QStringLiteral("Histología"), QStringLiteral("Tejidos y órganos"), QStringLiteral("apps"),
         QStringLiteral("Quiero estudiar Histología. Ayudame a relacionar estructura microscópica, función y "
                        "correlación clínica.")},
        {QStringLiteral("Embriología"), QStringLiteral("Desarrollo humano"),
         QStringLiteral("accessibility_new"),
         QStringLiteral(
             "Quiero estudiar Embriología. Explicame el desarrollo paso a paso y sus correlaciones "
             "clínicas.")},
        {QStringLiteral("Genética"), QStringLiteral("Genes y herencia"), QStringLiteral("hub"),
         QStringLiteral(
             "Quiero estudiar Genética. Explicame el tema relacionando mecanismos, herencia y clínica.")},
        {QStringLiteral("Anatomía"), QStringLiteral("Estructura humana"), QStringLiteral("accessibility"),
         QStringLiteral(
             "Quiero estudiar Anatomía. Ayudame a integrar estructura, relaciones anatómicas y función.")},
        {QStringLiteral("Medicina Interna"), QStringLiteral("Clínica y razonamiento"),
         QStringLiteral("medical_services"),
         QStringLiteral("Quiero practicar Medicina Interna con razonamiento clínico paso a paso.")},
    };
    // The list lives until the program exits, so a caller may hold on to the reference.
    return subjects;
}

} // namespace noravi
