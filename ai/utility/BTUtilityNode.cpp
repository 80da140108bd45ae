/*
 * Scores one alternative by multiplying its considerations and passes its child's status through.
 */
#include "utility/BTUtilityNode.h"

std::unique_ptr<BTTask> BTUtilityNode::CreateTask() { return std::make_unique<BTUtilityTask>(this); }

EBTStatus BTUtilityTask::OnChildResult(BTContext& /*context*/, EBTStatus childStatus) { return childStatus; }

float BTUtilityTask::GetUtility(BTContext& context, float threshold) {
    float utility = 1.0f;
    for (const std::unique_ptr<IBTUtilityConsideration>& consideration :
         static_cast<BTUtilityNode*>(GetNode())->GetConsiderations()) {
        // Written as a negation so that NaN stops it too. Stopping at a negative product keeps two
        // -1 answers from multiplying back to 1.
        if (!(utility > 0.0f && utility >= threshold)) break;
        utility *= consideration->Evaluate(context);
    }
    return utility;
}
