// CurveResampling<T>: preparing the target and running the samplers.
#include "geometry/curveresampling.h"

#include "foundation/elementtypes.h"
#include "geometry/arclengthsampling.h"

namespace {

// Checks the request, keeps `out` when it already has in's space and n
// vertices (otherwise gives it a new server of its own holding n vertices,
// with the `open` flag) and samples into it. The sampler reads a copy of
// `in`, which survives the rebuilding of an `out` that is `in` itself.
template <class T>
void resampleWith(const Curve<T>& in, Curve<T>& out, int n, bool open,
                  void (*sample)(const Curve<T>&, Curve<T>&, int), const char* where) {
  detail::requireResampling(in, n, where);
  const Curve<T> source(in);
  if (out.getSpace() != source.getSpace() || out.getNumVertices() != n)
    out = Curve<T>(source.getSpace(), n, 0, 0, open);
  sample(source, out, n);
}

}  // namespace

template <class T>
void CurveResampling<T>::apply(const Curve<T>& in, Curve<T>& out, int n) const {
  detail::requireResampling(
      in, n, "void CurveResampling<T>::apply(const Curve<T>&, Curve<T>&, int) const");
  out.setOpen(in.isOpen());
  if (in.isOpen()) {
    resamplePolyline(in, out, n);
  } else {
    resamplePolygon(in, out, n);
  }
}

template <class T>
void CurveResampling<T>::resamplePolygon(const Curve<T>& in, Curve<T>& out, int n) const {
  resampleWith(in, out, n, false, &detail::samplePolygon<T>,
               "void CurveResampling<T>::resamplePolygon(const Curve<T>&, Curve<T>&, int) const");
}

template <class T>
void CurveResampling<T>::resamplePolyline(const Curve<T>& in, Curve<T>& out, int n) const {
  resampleWith(in, out, n, true, &detail::samplePolyline<T>,
               "void CurveResampling<T>::resamplePolyline(const Curve<T>&, Curve<T>&, int) const");
}

#define VELDRA_INSTANTIATE(T) template class CurveResampling<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
