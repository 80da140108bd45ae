/*
 * Folds one evaluator's raw values into the shared totals by index, so results needs a record for
 * every raw one.
 */
#include "pqs/PQSEvaluatorBase.h"

namespace Internal {

void ApplyPQSEvaluation(const SUtilityCurve& curve, bool hard, float min, float max,
                        PQSItemList<SEvaluateResult>& raw, PQSItemList<SEvaluateResult>& results) {
    for (std::size_t i = 0; i < raw.GetCount(); ++i) {
        SEvaluateResult& own = raw[i];
        float x = own.score;
        if (!own.discarded) {
            x = curve.Evaluate(x);
            // With range 0 to 1, a curved 1.3 becomes 1 when soft; when hard it discards the
            // candidate.
            if (!hard) {
                x = x < min ? min : (max < x ? max : x);
            } else if (x < min || x > max) {
                own.discarded = true;
            }
        }
        if (own.discarded) results[i].discarded = true;
        results[i].score += x;
    }
}

}  // namespace Internal
