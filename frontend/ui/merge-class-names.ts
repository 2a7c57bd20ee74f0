import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";

// Joins the classes that are present (strings, arrays, maps from class to condition) and
// resolves conflicting utility classes so the later one wins: a class passed to a component
// overrides the component's own.
export function mergeClassNames(...classes: ClassValue[]): string {
  return twMerge(clsx(classes));
}
