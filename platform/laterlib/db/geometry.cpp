// The later generation's geometry functions over this engine's geometry
// kernel: circles through points and touching figures, tangent lines,
// crossings, angles and distances. Points travel as tagDVT2D, figures as
// CVkEnt; each answers the kernel's result.
#include "RkEnti32.h"
#include "TVornDB.h"

namespace {

// The kernel takes its points by address as Vector, so each function below first makes local
// copies with this and passes those.
Vector vec(const tagDVT2D& p) { return {p.x, p.y}; }
tagDVT2D dvt(const Vector& v) { return {v.x, v.y}; }

// Writes a kernel result point back when the call succeeded.
int answer(int result, const Vector& v, tagDVT2D* out) {
  // On failure the caller's point keeps its old value. A null output is allowed, so a caller may
  // ask only whether a solution exists.
  if (result && out) *out = dvt(v);
  return result;
}

}  // namespace

// The radius is an input here and only the centre comes back, through answer().
VOK_API int kCalCirc2PR(tagDVT2D p1, tagDVT2D p2, double radius, tagDVT2D* centre) {
  Vector a = vec(p1), b = vec(p2), c{};
  return answer(tvsFgclcCirc2PR(&a, &b, radius, &c), c, centre);
}

VOK_API int kCalCirc3P(tagDVT2D p1, tagDVT2D p2, tagDVT2D p3, tagDVT2D* centre, double* radius) {
  Vector a = vec(p1), b = vec(p2), c = vec(p3), m{};
  double r = 0;
  int result = tvsFgclcCirc3Pts(&a, &b, &c, &r, &m);
  // The radius follows the same rule as the centre: written only on success, and only when the
  // caller wants it.
  if (result && radius) *radius = r;
  return answer(result, m, centre);
}

VOK_API int kVecCalcCross2Lin(tagDVT2D a1, tagDVT2D a2, tagDVT2D b1, tagDVT2D b2, tagDVT2D* cross) {
  // Each line is given by two of its points, the first pair for one line and the second pair for
  // the other.
  LineParam first{vec(a1), vec(a2)}, second{vec(b1), vec(b2)};
  Vector p{};
  return answer(sysVclcCross2Lin(&first, &second, &p), p, cross);
}

// The vertex comes first, ahead of the points on the two arms; swapping it with one of them
// measures a different angle.
VOK_API double _kGet2dAngleOf3P(tagDVT2D vertex, tagDVT2D p1, tagDVT2D p2) {
  Vector v = vec(vertex), a = vec(p1), b = vec(p2);
  return tvsVclcAngle3P(&v, &a, &b);
}

VOK_API double _kGetAngleLine2P(tagDVT2D from, tagDVT2D to) {
  Vector a = vec(from), b = vec(to);
  return tvsVclcAngle2P(&a, &b);
}

// The length of the difference vector, so the order of the points does not matter: (0,0) and (3,4)
// give 5 either way.
VOK_API double kDistance2D(tagDVT2D p1, tagDVT2D p2) {
  Vector a = vec(p1), b = vec(p2);
  Vector d = tvsVclcSubVec(&b, &a);
  return tvsVclcVecLeng(&d);
}

VOK_API int _kCalcTangentCirc2TP(tagDVT2D point, tagDVT2D pick1, const CVkEnt* ent1, tagDVT2D pick2,
                                 const CVkEnt* ent2, tagDVT2D* centre, double* radius) {
  // The figures are read straight from the entities, so both must be there. This check comes
  // before any output is touched.
  if (!ent1 || !ent2) return 0;
  Vector p = vec(point), k1 = vec(pick1), k2 = vec(pick2), c{};
  double r = 0;
  // The kernel wants both figures first and then both picks, while this function takes them as
  // pairs. Pick and figure must keep the same position, or a pick would be applied to the wrong
  // figure.
  int result = tvsFgclcCirc2TP(&p, &ent1->fig, &ent2->fig, &k1, &k2, &r, &c);
  if (result && radius) *radius = r;
  return answer(result, c, centre);
}

VOK_API int _kCalcTangentCircR2T(tagDVT2D pick1, const CVkEnt* ent1, tagDVT2D pick2, const CVkEnt* ent2,
                                 double radius, tagDVT2D* centre) {
  if (!ent1 || !ent2) return 0;
  Vector k1 = vec(pick1), k2 = vec(pick2), c{};
  // With the radius given, the kernel returns only a centre.
  return answer(tvsFgclcCirc2TR(&ent1->fig, &ent2->fig, &k1, &k2, radius, &c), c, centre);
}

VOK_API int _kCalcTangentCirc3T(tagDVT2D pick1, const CVkEnt* ent1, tagDVT2D pick2, const CVkEnt* ent2,
                                tagDVT2D pick3, const CVkEnt* ent3, tagDVT2D* centre, double* radius) {
  if (!ent1 || !ent2 || !ent3) return 0;
  Vector k1 = vec(pick1), k2 = vec(pick2), k3 = vec(pick3), c{};
  double r = 0;
  // Three figures and their picks go in with matching positions; the radius and centre both come
  // out, each optional to the caller.
  int result = tvsFgclcCirc3Tan(&ent1->fig, &ent2->fig, &ent3->fig, &k1, &k2, &k3, &r, &c);
  if (result && radius) *radius = r;
  return answer(result, c, centre);
}

// The centre is known, so the radius is the only output and there is no point to pass through
// answer().
VOK_API int _kCalcTangentCircCT(tagDVT2D centre, tagDVT2D pick, const CVkEnt* ent, double* radius) {
  if (!ent) return 0;
  Vector c = vec(centre), k = vec(pick);
  double r = 0;
  int result = tvsFgclcCircTCp(&c, &ent->fig, &k, &r);
  if (result && radius) *radius = r;
  return result;
}

VOK_API int _kCalcTangentCircRTP(tagDVT2D point, tagDVT2D pick, const CVkEnt* ent, tagDVT2D onEntity,
                                 double radius, tagDVT2D* centre) {
  if (!ent) return 0;
  Vector p = vec(point), k = vec(pick), hint = vec(onEntity), c{};
  // Two separate points go with the one figure: the pick and then onEntity. They are neighbours of
  // the same type in the call, so a swap would compile unnoticed.
  return answer(tvsFgclcCircTPR(&p, &ent->fig, &k, &hint, radius, &c), c, centre);
}

VOK_API int _kCalcTangentLineTT(tagDVT2D pick1, const CVkEnt* ent1, tagDVT2D pick2, const CVkEnt* ent2,
                                tagDVT2D* touch1, tagDVT2D* touch2) {
  if (!ent1 || !ent2) return 0;
  // This kernel call takes the picks as one array, in the order of the figures.
  Vector picks[2] = {vec(pick1), vec(pick2)}, start{}, end{};
  int result = tvsFgclcLine2Tan(&ent1->fig, &ent2->fig, picks, &start, &end);
  // The line's start goes to touch1 and its end to touch2. Each may be null independently of the
  // other.
  if (result && touch1) *touch1 = dvt(start);
  return answer(result, end, touch2);
}

VOK_API int _kCalcTangentLinePT(tagDVT2D point, tagDVT2D pick, const CVkEnt* ent, tagDVT2D* touch) {
  if (!ent) return 0;
  Vector p = vec(point), k = vec(pick), start{}, end{};
  // Only the end of the line is handed back; the start is received because the kernel call has a
  // place for it, and is then dropped.
  return answer(tvsFgclcLineTpt(&p, &ent->fig, &k, 0, &start, &end), end, touch);
}

VOK_API int _kGetNearPointOnEnt(const CVkEnt* ent, tagDVT2D near, tagDVT2D* out) {
  if (!ent) return 0;
  Vector p = vec(near), point{};
  // The negative start value marks "nothing found", since success is judged by the distance alone.
  // A point lying on the entity gives distance 0 and still counts as found.
  double dist = -1;
  sysVclcCalcDistNear(&ent->fig, &p, &p, &point, &dist);
  return answer(dist >= 0 ? 1 : 0, point, out);
}
