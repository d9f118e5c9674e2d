/*
 * Resets a transfer function in place, overwriting the entries above its orders too.
 */
#include "numeric/transfer_function.h"

namespace tarq {

void InitTransferFunction(TransferFunction& tf) {
  tf.NumOrder = 0;
  tf.DenOrder = 1;
  tf.NumCoef.fill(Complex{1, 0});
  tf.DenCoef.fill(Complex{1, 0});
}

}  // namespace tarq
