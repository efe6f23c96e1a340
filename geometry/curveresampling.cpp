// CurveResampling<T>: preparing the target and running the samplers.
#include "geometry/curveresampling.h"

#include "foundation/elementtypes.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "geometry/arclengthsampling.h"

namespace {

template <class T>
void requireResampling(const Curve<T>& in, int n, const char* where) {
  if (n < 0) throwError<UsageError>(where, "Negative vertex count");
  if (n > 0 && in.getNumVertices() == 0)
    throwError<SizeError>(where, "This shape contains no vertex");
}

// Keeps out when it already has in's space and n vertices; otherwise gives
// it a new server of its own holding n vertices. `in` is the caller's copy
// of the source, so that rebuilding an `out` that is the source itself
// leaves the copy intact.
template <class T>
void prepare(const Curve<T>& in, Curve<T>& out, int n, bool open) {
  if (out.getSpace() == in.getSpace() && out.getNumVertices() == n) return;
  out = Curve<T>(in.getSpace(), n, 0, 0, open);
}

}  // namespace

template <class T>
void CurveResampling<T>::apply(const Curve<T>& in, Curve<T>& out, int n) const {
  requireResampling(in, n, "void CurveResampling<T>::apply(const Curve<T>&, Curve<T>&, int) const");
  out.setOpen(in.isOpen());
  if (in.isOpen()) {
    resamplePolyline(in, out, n);
  } else {
    resamplePolygon(in, out, n);
  }
}

template <class T>
void CurveResampling<T>::resamplePolygon(const Curve<T>& in, Curve<T>& out, int n) const {
  requireResampling(
      in, n, "void CurveResampling<T>::resamplePolygon(const Curve<T>&, Curve<T>&, int) const");
  const Curve<T> source(in);
  prepare(source, out, n, false);
  detail::samplePolygon(source, out, n);
}

template <class T>
void CurveResampling<T>::resamplePolyline(const Curve<T>& in, Curve<T>& out, int n) const {
  requireResampling(
      in, n, "void CurveResampling<T>::resamplePolyline(const Curve<T>&, Curve<T>&, int) const");
  const Curve<T> source(in);
  prepare(source, out, n, true);
  detail::samplePolyline(source, out, n);
}

#define VELDRA_INSTANTIATE(T) template class CurveResampling<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
